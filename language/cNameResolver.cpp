#include "language/cNameResolver.h"

#include "engine/IsKeyword.h"
#include "engine/cActInstance.h"
#include "engine/cException.h"
#include "engine/cFastPaths.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeAct.h"
#include "engine/cNodeQueue.h"
#include "engine/cReleasers.h"
#include "engine/cResType.h"
#include "language/cNumberText.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <string>

namespace {
// The parts of a dotted name; only the first three are ever looked at.
struct tParts
{
    std::array<std::string_view, 3> part;
    std::size_t count = 0;
};

tParts Split(std::string_view text)
{
    tParts parts;
    const char *data = text.data();
    const std::size_t size = text.size();
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        const void *dot = i < size ? std::memchr(data + i, '.', size - i) : nullptr;
        i = dot ? static_cast<std::size_t>(static_cast<const char *>(dot) - data) : size;
        if (parts.count < parts.part.size())
            parts.part[parts.count] = std::string_view(data + start, i - start);
        ++parts.count;
        if (i >= size || i + 1 == size)
            return parts; // a trailing dot adds no part
        start = i + 1;
    }
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether the standard decimal conversion could read anything: after white space, a digit, a
// point, a sign, or the start of "inf" or "nan". Names that begin otherwise skip it.
bool MayBeNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i == text.size())
        return false;
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-')
        return true;
    const char lower = static_cast<char>(c | 0x20);
    if (lower != 'i' && lower != 'n')
        return false;
    const char *word = lower == 'i' ? "inf" : "nan";
    for (std::size_t k = 0; k < 3; ++k)
        if (i + k >= text.size() || (text[i + k] | 0x20) != word[k])
            return false;
    return true;
}

// The standard integer prefix conversion: leading spaces, an optional sign, decimal digits;
// out-of-range values clamp as strtol does.
long ReadIntegerPrefix(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    unsigned long magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (magnitude > (static_cast<unsigned long>(LONG_MAX) + 1 - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return overflow || magnitude > static_cast<unsigned long>(LONG_MAX) + 1
            ? LONG_MIN
            : static_cast<long>(0 - magnitude);
    return overflow || magnitude > static_cast<unsigned long>(LONG_MAX)
        ? LONG_MAX
        : static_cast<long>(magnitude);
}

bool ResolveNamedValue(const cNetwork &network, std::string_view name, double &value)
{
    const int kind = network.GetContext().GetKind(name);
    if (kind == 1) {
        const auto &table = network.SaveValues();
        auto it = table.find(name);
        if (it == table.end())
            return false;
        value = it->second;
        return true;
    }
    if (kind == 2) {
        const auto &table = network.Variables();
        auto it = table.find(name);
        if (it == table.end() || !it->second)
            return false;
        const tNestedEvaluation nested(name);
        value = it->second->Evaluate({});
        return true;
    }
    return false;
}

bool IsActivityStatistic(std::string_view keyword)
{
    return cNodeAct::FindStatistic(keyword) != cNodeAct::eStatistic::Other;
}

bool IsQueueStatistic(std::string_view keyword)
{
    cNodeQueue::eStatistic statistic{};
    return cNodeQueue::FindStatistic(keyword, statistic);
}

// Element.Word where the element exists and answers no such word: an error, not a silent 0.
// Activity.Type, Activity.Type.ResNum and Activity.Type.Count name a type, and stay
// unresolved while no instance holds one.
bool IsUnknownProperty(const cNetwork &network, const tParts &parts, const tElementView &view)
{
    const std::string_view word = parts.part[1];
    if (view.activity)
        return !IsActivityStatistic(word) && !network.FindResType(word);
    if (view.queue)
        return !IsQueueStatistic(word);
    return true;
}

[[noreturn]] void FailUnknownProperty(const tElementView &view, std::string_view word)
{
    const std::string &name = view.element->Name();
    throw cException(eErrorCode::Expression, "Element " + name + " has no property " + std::string(word) + ".",
                     "In element " + name);
}

// Activity.Type.ResNum and Activity.Type.Count: the first resource of the type that the
// current instance holds, whichever activity is named.
bool ResolveHeld(const cNetwork &network, const tParts &parts, double &value)
{
    const cResType *type = network.FindResType(parts.part[1]);
    const cActInstance *instance = network.GetContext().GetCurrentInstance();
    if (!type || !instance)
        return false;
    double count = 0.0, resNum = 0.0;
    bool hasResNum = false;
    if (!instance->FindHeld(type, count, resNum, hasResNum))
        return false;
    if (IsKeyword(parts.part[2], "Count")) {
        value = count;
        return true;
    }
    if (IsKeyword(parts.part[2], "ResNum") && hasResNum) {
        value = resNum;
        return true;
    }
    return false;
}

bool ResolveElement(const cNetwork &network, const tParts &parts, double &value)
{
    if (parts.count < 2)
        return false;
    const tElementView *view = network.FindView(parts.part[0]);
    if (!view)
        return false;
    if (view->activity && IsActivityStatistic(parts.part[1])) {
        value = view->activity->GetProperty(parts.part[1]);
        return true;
    }
    if (view->activity && parts.count >= 3 && network.FindResType(parts.part[1]))
        return ResolveHeld(network, parts, value);
    if (view->queue && IsQueueStatistic(parts.part[1])) {
        value = view->queue->GetProperty(parts.part[1]);
        return true;
    }
    if (IsUnknownProperty(network, parts, *view))
        FailUnknownProperty(*view, parts.part[1]);
    return false;
}

bool ResolvePredNode(const cNetwork &network, const tParts &parts, const cLink &link, double &value)
{
    cNode *predecessor = link.GetPredecessor();
    if (!predecessor)
        return false;
    if (parts.count == 2) {
        value = predecessor->GetProperty(parts.part[1]);
        return true;
    }
    if (parts.count != 3 || !IsKeyword(parts.part[2], "Count"))
        return false;
    const cResType *type = network.FindResType(parts.part[1]);
    const tElementView *view = network.FindView(predecessor->Name());
    if (!type || !view || !view->releaser)
        return false;
    value = view->releaser->CountOf(type);
    return true;
}

bool ResolveCurrentResource(const cNetwork &network, std::string_view name, double &value)
{
    const cResChar *resource = network.GetCurrentResource();
    return resource && resource->GetAttribute(name, value);
}

double Resolve(const cNetwork &network, std::string_view text, std::string_view contextName)
{
    double value = 0.0;
    if (MayBeNumber(text) && cNumberText::Read(text, value))
        return value;
    const tParts parts = Split(text);
    if (parts.count == 1) {
        const std::string_view p = parts.part[0];
        if (const long integer = ReadIntegerPrefix(p); integer != 0)
            return static_cast<double>(integer);
        if (p == "0")
            return 0.0;
        if (ResolveNamedValue(network, p, value))
            return value;
        if (IsKeyword(p, "SimTime"))
            return network.GetSimTime();
    }
    if (ResolveElement(network, parts, value))
        return value;
    const cLink *link = contextName.empty() ? nullptr : network.FindLink(contextName);
    if (link && IsKeyword(parts.part[0], "PredNode")
        && ResolvePredNode(network, parts, *link, value))
        return value;
    if (link && IsKeyword(parts.part[0], "nDraws"))
        return link->GetDrawCount();
    if (parts.count == 1 && ResolveCurrentResource(network, parts.part[0], value))
        return value;
    // Unresolved: 0, without a message.
    return 0.0;
}

// Where a part lies in the text it was split from.
bool PartPosition(std::string_view text, std::string_view part, std::uint16_t &start,
                  std::uint16_t &length)
{
    const std::size_t offset = std::size_t(part.data() - text.data());
    if (offset > UINT16_MAX || part.size() > UINT16_MAX)
        return false;
    start = std::uint16_t(offset);
    length = std::uint16_t(part.size());
    return true;
}
} // namespace

double ResolveName(std::string_view text, std::string_view contextName)
{
    const cNetwork *network = cNetwork::Instance();
    return network ? Resolve(*network, text, contextName) : 0.0;
}

// A binding that no longer holds, or one that is not a field.
double cNameBinding::ResolveOther(std::string_view text, std::string_view contextName)
{
    const bool holds = m_generation == cNameGeneration::Current() &&
                       (m_contextFree || m_context == contextName);
    return holds ? Read(text, contextName) : Rebind(text, contextName);
}

double cNameBinding::Rebind(std::string_view text, std::string_view contextName)
{
    const tNestedEvaluation nested;
    // With the fast paths off every name takes the plain path; switching made every binding
    // stale, so that the checks of a binding need not ask.
    if (!cFastPaths::On() || tNameBindingFreeze::IsActive())
        return ResolveName(text, contextName);
    Bind(text, contextName);
    SetFieldContext(contextName);
    return Read(text, contextName);
}

// The rules of Resolve in the same order, stopping at the first whose outcome is fixed until
// the generation changes; an outcome that depends on run-time state stays Plain.
void cNameBinding::Bind(std::string_view text, std::string_view contextName)
{
    m_generation = cNetwork::GetNameGeneration();
    m_fieldContext = &s_noContext; // until the binding is known to be a field, nothing matches
    m_context.assign(contextName);
    m_linkContext = false;
    m_kind = eKind::Constant;
    m_value = 0.0;
    m_contextFree = true;
    const cNetwork *network = cNetwork::Instance();
    if (!network)
        return;
    const tParts parts = Split(text);
    const std::string_view first = parts.part[0];
    if (parts.count == 1) {
        if (const long integer = ReadIntegerPrefix(first); integer != 0) {
            m_value = static_cast<double>(integer);
            return;
        }
        if (first == "0")
            return;
        if (network->GetContext().GetKind(first) != 0) {
            m_kind = eKind::Plain; // the tables of named values change as statements run
            return;
        }
        if (first == "SimTime") {
            m_kind = eKind::SimTime;
            return;
        }
    }
    if (const tElementView *view = network->FindView(first); view && parts.count >= 2) {
        if (view->activity && IsActivityStatistic(parts.part[1])) {
            BindActivity(*view->activity, std::uint8_t(cNodeAct::FindStatistic(parts.part[1])));
            return;
        }
        if (view->activity && parts.count >= 3) {
            m_kind = eKind::Plain; // held resources of the current instance
            return;
        }
        cNodeQueue::eStatistic statistic{};
        if (view->queue && IsQueueStatistic(parts.part[1]) &&
            cNodeQueue::FindStatistic(parts.part[1], statistic)) {
            BindQueue(*view->queue, std::uint8_t(statistic));
            return;
        }
        if (IsUnknownProperty(*network, parts, *view)) {
            m_kind = eKind::Plain; // the plain path raises the error
            return;
        }
    }
    // Every rule from here on depends on whether the context is a link.
    m_contextFree = false;
    const cLink *link = contextName.empty() ? nullptr : network->FindLink(contextName);
    if (link && link->Name().data() == contextName.data() &&
        link->Name().size() == contextName.size())
        m_linkContext = true;
    if (link && first == "PredNode" && link->GetPredecessor()) {
        cNode *predecessor = link->GetPredecessor();
        if (parts.count == 2) {
            cNodeQueue::eStatistic statistic{};
            if (cNodeQueue *queue = link->GetPredecessorQueue();
                queue && cNodeQueue::FindStatistic(parts.part[1], statistic)) {
                BindQueue(*queue, std::uint8_t(statistic));
            } else if (auto *activity = dynamic_cast<cNodeAct *>(predecessor);
                       activity && IsActivityStatistic(parts.part[1])) {
                BindActivity(*activity, std::uint8_t(cNodeAct::FindStatistic(parts.part[1])));
            } else if (PartPosition(text, parts.part[1], m_partStart, m_partLength)) {
                m_kind = eKind::Property; // whatever the node answers, an error included
                m_target = static_cast<cNetworkElement *>(predecessor);
            } else {
                m_kind = eKind::Plain;
            }
            return;
        }
        if (parts.count == 3 && parts.part[2] == "Count") {
            const cResType *type = network->FindResType(parts.part[1]);
            const tElementView *view = network->FindView(predecessor->Name());
            if (type && view && view->releaser) {
                m_kind = eKind::HeldForRelease;
                m_target = view->releaser;
                m_type = type;
                return;
            }
        }
    }
    if (link && first == "nDraws") {
        m_kind = eKind::IntField;
        m_target = link->DrawCountField();
        return;
    }
    if (parts.count == 1) {
        m_kind = PartPosition(text, first, m_partStart, m_partLength) ? eKind::ResourceAttribute
                                                                      : eKind::Plain;
    }
}

void cNameBinding::SetFieldContext(std::string_view contextName)
{
    const bool field = m_kind == eKind::IntField || m_kind == eKind::DoubleField;
    m_fieldContext = field && (m_contextFree || m_linkContext) ? contextName.data() : &s_noContext;
}

// A statistic that is a plain field is read through its address.
void cNameBinding::BindQueue(const cNodeQueue &queue, std::uint8_t code)
{
    using enum cNodeQueue::eStatistic;
    const auto statistic = cNodeQueue::eStatistic(code);
    const double *field = statistic == CurCount          ? &queue.CurCount
                          : statistic == TotCount        ? &queue.TotCount
                          : statistic == MaxCont         ? &queue.MaxCont
                          : statistic == MinCont         ? &queue.MinCont
                          : statistic == LastAmtReceived ? &queue.LastAmtReceived
                                                         : nullptr;
    m_kind = field ? eKind::DoubleField : eKind::QueueStatistic;
    m_target = field ? static_cast<const void *>(field) : &queue;
    m_statistic = std::uint8_t(statistic);
}

void cNameBinding::BindActivity(const cNodeAct &activity, std::uint8_t code)
{
    using enum cNodeAct::eStatistic;
    const auto statistic = cNodeAct::eStatistic(code);
    m_statistic = std::uint8_t(statistic);
    if (statistic == CurInst || statistic == TotInst) {
        m_kind = eKind::IntField;
        m_target = statistic == CurInst ? &activity.CurInst : &activity.TotInst;
    } else if (statistic == AveDur) {
        m_kind = eKind::DoubleField;
        m_target = &activity.AveDur;
    } else {
        m_kind = eKind::ActivityStatistic;
        m_target = &activity;
    }
}

double cNameBinding::Read(std::string_view text, std::string_view contextName) const
{
    const tNestedEvaluation nested;
    switch (m_kind) {
    case eKind::Plain: return ResolveName(text, contextName);
    case eKind::DoubleField: return *static_cast<const double *>(m_target);
    case eKind::IntField: return *static_cast<const int *>(m_target);
    case eKind::Constant: return m_value;
    case eKind::SimTime: return cNetwork::Instance()->GetSimTime();
    case eKind::QueueStatistic:
        return static_cast<const cNodeQueue *>(m_target)->GetStatistic(
            cNodeQueue::eStatistic(m_statistic));
    case eKind::ActivityStatistic:
        return static_cast<const cNodeAct *>(m_target)->GetStatistic(
            cNodeAct::eStatistic(m_statistic));
    case eKind::Property:
        return const_cast<cNetworkElement *>(static_cast<const cNetworkElement *>(m_target))
            ->GetProperty(text.substr(m_partStart, m_partLength));
    case eKind::HeldForRelease:
        return static_cast<const cReleasers *>(m_target)->CountOf(m_type);
    case eKind::ResourceAttribute: {
        double value = 0.0;
        return ResolveCurrentResource(*cNetwork::Instance(), text.substr(m_partStart, m_partLength),
                                      value)
                   ? value
                   : 0.0;
    }
    }
    return 0.0;
}

tNameBindingFreeze::tNameBindingFreeze()
{
    ++s_freezes;
}

tNameBindingFreeze::~tNameBindingFreeze()
{
    --s_freezes;
}
