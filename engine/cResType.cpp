/*
 * Gives each resource type its identity and keeps the list of holders bound to it. The serial
 * taken at construction is what pools sort their entries by. A holder stores its own index in the
 * list, which spares a search on removal but allows it in only one type's list at a time.
 */
#include "engine/cResType.h"

#include "engine/cHomogHolder.h"

#include <atomic>

namespace {
// Atomic: nothing ties the making of types to one thread.
std::atomic<std::uint64_t> s_typesMade{0};
} // namespace

cResType::cResType(std::string name, std::string kind)
    : cResType(std::move(name), std::move(kind), false)
{ }

cResType::cResType(std::string name, std::string kind, bool generic)
    : m_name(std::move(name))
    , m_kind(std::move(kind))
    , m_serial(s_typesMade.fetch_add(1, std::memory_order_relaxed))
    , m_generic(generic)
{ }

cResType::~cResType()
{
    // The loop walks m_holders itself, so ForgetResType must not change the list.
    for (cHomogHolder *holder : m_holders)
        holder->ForgetResType(this);
}

void cResType::AddHolder(cHomogHolder *holder)
{
    holder->m_holderIndex = m_holders.size();
    m_holders.push_back(holder);
}

void cResType::RemoveHolder(const cHomogHolder *holder)
{
    const std::size_t i = holder->m_holderIndex;
    if (i >= m_holders.size() || m_holders[i] != holder)
        return; // not in the list (it was emptied by RebindHolders)
    // The last holder fills the gap: removing A from A, B, C leaves C, B.
    m_holders[i] = m_holders.back();
    m_holders[i]->m_holderIndex = i;
    m_holders.pop_back();
}

void cResType::RebindHolders(cResType *newType)
{
    // Walked as a local list, so that SetResType may add or remove holders without disturbing the
    // loop.
    std::vector<cHomogHolder *> holders = std::move(m_holders);
    m_holders.clear();
    for (cHomogHolder *holder : holders)
        holder->SetResType(newType);
    m_holders.clear();
}

cResTypeGen::cResTypeGen(std::string name)
    : cResType(std::move(name), "GENTYPE", true)
{ }

cResTypeChar::cResTypeChar(std::string name, std::string kind)
    : cResType(std::move(name), std::move(kind), false)
{ }

void cResTypeChar::SetSaveProps(std::vector<std::string> names)
{
    m_saveProps = std::move(names);
}

cResTypeCompound::cResTypeCompound(std::string name)
    : cResTypeChar(std::move(name), "COMPTYPE")
{ }
