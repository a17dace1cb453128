#include "engine/cNetworkElement.h"

#include "engine/cNetwork.h"
#include "engine/cNumberText.h"

namespace {
int g_serialCounter = 0;

constexpr std::size_t MaxNameLength = 15;

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameChar(char c)
{
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}
} // namespace

cNetworkElement::cNetworkElement()
    : m_serial(g_serialCounter++)
{ }

cNetworkElement::~cNetworkElement() = default;

std::string cNetworkElement::GetName() const
{
    return m_name;
}

bool cNetworkElement::IsValidName(std::string_view name)
{
    if (name.empty() || name.size() > MaxNameLength || !IsLetter(name.front()))
        return false;
    for (char c : name)
        if (!IsNameChar(c))
            return false;
    return true;
}

bool cNetworkElement::Rename(const std::string &newName)
{
    if (!IsValidName(newName))
        return false;
    cNetwork *network = cNetwork::Instance();
    if (network && network->HasElement(newName))
        return newName == m_name;
    std::string oldName = std::move(m_name);
    m_name = newName;
    if (network && network->FindElement(oldName) == this)
        network->MoveElement(oldName, m_name);
    return true;
}

std::string cNetworkElement::GetKeyword() const
{
    return {};
}

double cNetworkElement::GetProperty(std::string_view)
{
    Throw(3, {});
}

void cNetworkElement::Reset()
{ }

int cNetworkElement::GetSerialCounter()
{
    return g_serialCounter;
}

void cNetworkElement::SetSerialCounter(int value)
{
    g_serialCounter = value;
}

void cNetworkElement::AssignDefaultName(const char *prefix)
{
    for (;;) {
        std::string proposal = prefix;
        AppendInt(proposal, g_serialCounter);
        if (Rename(proposal))
            return;
        m_serial = g_serialCounter++;
    }
}

void cNetworkElement::Throw(int code, std::string message, std::string location)
{
    m_error = cException(code, std::move(message), std::move(location));
    throw m_error;
}
