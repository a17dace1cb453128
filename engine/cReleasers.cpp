/*
 * Stores, merges, draws and counts resources in a pool sorted by type. Generic amounts fold into a
 * single entry per type and leave by subtraction; characterized resources keep an entry each and
 * leave by address. The static casts to cResGen rely on that single entry being a cResGen, so
 * whatever inserts must look for an existing entry first.
 */
#include "engine/cReleasers.h"

#include "engine/cResType.h"

#include <iterator>
#include <utility>

bool cReleasers::RemoveResource(cRes *r)
{
    auto [first, last] = m_pool.equal_range(r->GetType());
    if (first == last)
        return false;
    if (IsGenericEntry(*r)) {
        auto &entry = static_cast<cResGen &>(*first->second);
        // With 5 held, removing 3 leaves 2, while removing 5 or 7 erases the entry instead of
        // leaving a zero amount behind.
        if (r->GetAmount() < entry.GetAmount())
            entry.TakeAmount(r->GetAmount());
        else
            m_pool.erase(first);
        return true;
    }
    for (auto it = first; it != last; ++it) {
        if (it->second.get() == r) {
            // Ownership is let go before the erase, which would otherwise delete the object the
            // caller now owns.
            it->second.release();
            m_pool.erase(it);
            return true;
        }
    }
    return false;
}

tResPtr cReleasers::GiveAmount(cResType *type, double amount)
{
    auto it = m_pool.find(type);
    if (it != m_pool.end()) {
        auto &entry = static_cast<cResGen &>(*it->second);
        if (amount < entry.GetAmount()) {
            entry.TakeAmount(amount);
        } else {
            // The pointer is moved out before the erase destroys its slot; the cResGen itself
            // stays put, so entry remains usable. Asking 7 of an entry of 5 returns 7, just as the
            // new cResGen below would for a type without an entry.
            tResPtr taken = std::move(it->second);
            m_pool.erase(it);
            entry.SetAmount(amount);
            return taken;
        }
    }
    return std::make_unique<cResGen>(type, amount);
}

[[gnu::noinline]] void cReleasers::PlaceGeneric(tResPtr &r)
{
    const cResType *type = r->GetType();
    // With no entry of the type, its first place is where a multimap would insert.
    auto it = m_pool.lower_bound(type);
    // lower_bound may stop at a later type or at the end, hence both tests. A merge leaves r
    // holding its object, an insert leaves it null.
    if (it != m_pool.end() && it->first == type)
        static_cast<cResGen &>(*it->second).AddAmount(r->GetAmount());
    else
        m_pool.insert(it, type, std::move(r));
}

void cReleasers::AddResources(tResList &&resources)
{
    if (resources.empty())
        return;
    if (IsGenericEntry(*resources.front())) {
        AddGeneric(resources.front());
        return;
    }
    for (tResPtr &r : resources)
        m_pool.emplace(r->GetType(), std::move(r));
}

void cReleasers::AddPool(tResPool &&resources)
{
    if (m_pool.empty()) {
        m_pool = std::move(resources); // the layout is the same: nothing to merge
        return;
    }
    for (auto &[type, r] : resources) {
        // Characterized resources skip the search and go after those of their type already here,
        // which keeps arrival order.
        auto entry = IsGenericEntry(*r) ? m_pool.find(r->GetType()) : m_pool.end();
        if (entry == m_pool.end())
            m_pool.emplace(type, std::move(r));
        else
            static_cast<cResGen &>(*entry->second).Add(static_cast<const cResGen &>(*r));
    }
}

std::vector<cRes *> cReleasers::GetResources(const cResType *type) const
{
    std::vector<cRes *> result;
    auto [first, last] = m_pool.equal_range(type);
    for (auto it = first; it != last; ++it)
        result.push_back(it->second.get());
    return result;
}

double cReleasers::CountOf(const cResType *type) const
{
    auto [first, last] = m_pool.equal_range(type);
    if (first == last)
        return 0.0;
    if (IsGenericEntry(*first->second))
        return first->second->GetAmount();
    return static_cast<double>(std::distance(first, last));
}

const cRes *cReleasers::FirstOf(const cResType *type) const
{
    auto it = m_pool.find(type);
    return it == m_pool.end() ? nullptr : it->second.get();
}

void cReleasers::Clear()
{
    m_pool.clear();
}
