#include "engine/cNetworkElement.h"

#include "engine/cNetwork.h"
#include "engine/cTraceText.h"

#include <limits>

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

// The next serial. A counter raised to the top by a model file wraps to 0 instead of
// overflowing; the naming loop then finds the free numbers again.
int TakeSerial()
{
    const int serial = g_serialCounter;
    g_serialCounter = serial == std::numeric_limits<int>::max() ? 0 : serial + 1;
    return serial;
}

// "<prefix><number>"; a name longer than a name may be would be refused for ever (a
// Consolidator from number 1000 on), so the prefix gives way to the number.
std::string DefaultName(std::string_view prefix, int number)
{
    std::string digits;
    AppendInt(digits, number);
    return std::string(prefix.substr(0, MaxNameLength - digits.size())) + digits;
}
} // namespace

cNetworkElement::cNetworkElement()
    : m_serial(TakeSerial())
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
    Throw(eErrorCode::Property, {});
}

void cNetworkElement::Reset() { }

void cNetworkElement::ForgetRunCommand() { }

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
    while (!Rename(DefaultName(prefix, g_serialCounter)))
        m_serial = TakeSerial();
}

void cNetworkElement::Throw(eErrorCode code, std::string message, std::string location)
{
    m_error = cException(code, std::move(message), std::move(location));
    throw m_error;
}
