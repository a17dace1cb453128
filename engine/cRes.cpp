/*
 * Does the arithmetic of generic amounts, wraps what a draw hands over, and handles the birth,
 * attributes and end of characterized resources. A characterized resource takes its number from
 * its type, builds its name from that number and, when destroyed, leaves the name tables of the
 * network and of its type. The type must therefore outlive its resources.
 */
#include "engine/cRes.h"
#include "engine/IsKeyword.h"

#include "engine/cNetwork.h"
#include "engine/cResType.h"
#include "engine/cTraceText.h"

void cResGen::AddAmount(double x)
{
    m_amount = m_amount + x;
}

void cResGen::Add(const cResGen &other)
{
    AddAmount(other.GetAmount());
}

// The amount stops at zero: taking 7 from 5 leaves 0, taking 2 from 5 leaves 3.
double cResGen::TakeAmount(double x)
{
    if (!(x > m_amount))
        m_amount = m_amount - x;
    else
        m_amount = 0.0;
    return m_amount;
}

void cResGen::Take(const cResGen &other)
{
    TakeAmount(other.GetAmount());
}

cDrawn::cDrawn(tResPtr amount)
    : m_amount(std::move(amount))
{ }

cDrawn::cDrawn(tResList resources)
    : m_resources(std::move(resources))
{ }

bool cDrawn::empty() const
{
    return !m_amount && m_resources.empty();
}

std::size_t cDrawn::size() const
{
    return (m_amount ? 1 : 0) + m_resources.size();
}

cDrawn::operator tResList() &&
{
    // Without an amount the list goes out as it is, even when empty.
    if (!m_amount)
        return std::move(m_resources);
    tResList list;
    list.push_back(std::move(m_amount));
    return list;
}

cResChar::cResChar(cResTypeChar *type)
    : cRes(type)
{
    ResNum = type->NextResNum();
    if (cNetwork *network = cNetwork::Instance())
        BirthTime = network->GetSimTime();
    // A type named Truck whose counter gives 3 makes Truck_3. After ResetInstanceCounter the
    // numbers repeat, and the names with them.
    m_name = type->GetName();
    m_name += '_';
    AppendInt(m_name, ResNum);
    for (const std::string &property : type->GetSaveProps())
        m_savedProperties.emplace(property, 0.0);
}

cResChar::~cResChar()
{
    auto forget = [this](std::map<std::string, cResChar *, std::less<>> &table) {
        auto it = table.find(m_name);
        // Another resource of the same name may hold the entry by now, so only an entry that
        // points to this object is erased.
        if (it != table.end() && it->second == this)
            table.erase(it);
    };
    if (cNetwork *network = cNetwork::Instance())
        forget(network->CharResources());
    forget(static_cast<cResTypeChar *>(GetType())->Instances());
}

// The built-in names are tested first, so they hide a saved property of the same name.
bool cResChar::GetAttribute(std::string_view name, double &value) const
{
    if (IsKeyword(name, "TimeIn")) {
        value = TimeIn;
        return true;
    }
    if (IsKeyword(name, "ResNum")) {
        value = ResNum;
        return true;
    }
    if (IsKeyword(name, "BirthTime")) {
        value = BirthTime;
        return true;
    }
    auto it = m_savedProperties.find(name);
    if (it == m_savedProperties.end())
        return false;
    value = it->second;
    return true;
}

bool cResChar::SetAttribute(std::string_view name, double value)
{
    auto it = m_savedProperties.find(name);
    if (it == m_savedProperties.end())
        return false;
    it->second = value;
    return true;
}

cResCompound::cResCompound(cResTypeCompound *type)
    : cResChar(type)
{ }
