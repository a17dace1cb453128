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
#include "language/SplitName.h"
#include "language/cNumberText.h"

#include <string>

namespace {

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
bool IsUnknownProperty(const cNetwork &network, const tNameParts &parts, const tElementView &view)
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
    throw cException(eErrorCode::Expression,
                     "Element " + name + " has no property " + std::string(word) + ".",
                     "In element " + name);
}

// Activity.Type.ResNum and Activity.Type.Count: the first resource of the type that the
// current instance holds, whichever activity is named.
bool ResolveHeld(const cNetwork &network, const tNameParts &parts, double &value)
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

bool ResolveElement(const cNetwork &network, const tNameParts &parts, double &value)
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

bool ResolvePredNode(const cNetwork &network, const tNameParts &parts, const cLink &link,
                     double &value)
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

// Where a part lies in the text it was split from.
bool PartPosition(std::string_view text, std::string_view part, std::uint16_t &start,
                  std::uint16_t &length)
{
    // Meaningful only if the part is a view into this very text. An offset is kept instead of a
    // pointer because Read applies it to the text handed in at that time; one that does not fit 16
    // bits is refused and the binding stays Plain.
    const std::size_t offset = std::size_t(part.data() - text.data());
    if (offset > UINT16_MAX || part.size() > UINT16_MAX)
        return false;
    start = std::uint16_t(offset);
    length = std::uint16_t(part.size());
    return true;
}
} // namespace

// The rules of name resolution, each in both its forms, in the order they are asked: resolve
// gives the value now, or false when the rule does not apply and the next one is asked; bind
// settles what a binding reads until the name generation changes, or gives false to leave it
// to the next rule. A rule whose outcome depends on state that changes while the generation
// holds (the tables of named values, the current instance's resources) binds as Plain, which
// resolves at every read. A name no rule resolves is 0.
struct cNameBinding::tRules
{
    // What a rule looks at: the link of the context is found when a rule first asks.
    struct tQuery
    {
        const cNetwork &network;
        std::string_view text;
        std::string_view contextName;
        tNameParts parts = SplitName(text);
        mutable const cLink *link = nullptr;
        mutable bool linkFound = false;

        std::string_view First() const { return parts.part[0]; }
        const cLink *Link() const
        {
            if (!linkFound)
                link = contextName.empty() ? nullptr : network.FindLink(contextName);
            linkFound = true;
            return link;
        }
    };
    struct tRule
    {
        bool (*resolve)(const tQuery &query, double &value);
        bool (*bind)(const tQuery &query, cNameBinding &binding);
        // The outcome does not depend on the context the name is evaluated for.
        bool contextFree;
    };

    static bool Constant(cNameBinding &binding, double value)
    {
        binding.m_kind = eKind::Constant;
        binding.m_value = value;
        return true;
    }
    static bool Kind(cNameBinding &binding, eKind kind, const void *target = nullptr)
    {
        binding.m_kind = kind;
        binding.m_target = target;
        return true;
    }

    // A whole text the standard decimal conversion reads.
    static bool ResolveNumber(const tQuery &q, double &value)
    {
        return MayBeNumber(q.text) && cNumberText::Read(q.text, value);
    }
    static bool BindNumber(const tQuery &q, cNameBinding &b)
    {
        double value = 0.0;
        return ResolveNumber(q, value) && Constant(b, value);
    }
    // One part with an integer prefix other than 0 ("3abc" is 3), and "0" itself.
    static bool ResolveInteger(const tQuery &q, double &value)
    {
        if (q.parts.count != 1)
            return false;
        const long integer = ReadIntegerPrefix(q.First());
        value = static_cast<double>(integer);
        return integer != 0 || q.First() == "0";
    }
    static bool BindInteger(const tQuery &q, cNameBinding &b)
    {
        double value = 0.0;
        return ResolveInteger(q, value) && Constant(b, value);
    }
    // A SAVEVALUE or VARIABLE: its tables change as statements run.
    static bool ResolveNamed(const tQuery &q, double &value)
    {
        return q.parts.count == 1 && ResolveNamedValue(q.network, q.First(), value);
    }
    static bool BindNamed(const tQuery &q, cNameBinding &b)
    {
        return q.parts.count == 1 && q.network.GetContext().GetKind(q.First()) != 0 &&
               Kind(b, eKind::Plain);
    }
    static bool ResolveSimTime(const tQuery &q, double &value)
    {
        if (q.parts.count != 1 || !IsKeyword(q.First(), "SimTime"))
            return false;
        value = q.network.GetSimTime();
        return true;
    }
    static bool BindSimTime(const tQuery &q, cNameBinding &b)
    {
        return q.parts.count == 1 && q.First() == "SimTime" && Kind(b, eKind::SimTime);
    }
    // Activity.CurInst ..., Queue.CurCount ..., Activity.Type.Count and .ResNum (the current
    // instance's resources, which change at every start).
    static bool ResolveElementName(const tQuery &q, double &value)
    {
        return ResolveElement(q.network, q.parts, value);
    }
    static bool BindElement(const tQuery &q, cNameBinding &b)
    {
        const tElementView *view = q.network.FindView(q.First());
        if (!view || q.parts.count < 2)
            return false;
        if (view->activity && IsActivityStatistic(q.parts.part[1])) {
            b.BindActivity(*view->activity, std::uint8_t(cNodeAct::FindStatistic(q.parts.part[1])));
            return true;
        }
        if (view->activity && q.parts.count >= 3)
            return Kind(b, eKind::Plain);
        cNodeQueue::eStatistic statistic{};
        if (view->queue && IsQueueStatistic(q.parts.part[1]) &&
            cNodeQueue::FindStatistic(q.parts.part[1], statistic)) {
            b.BindQueue(*view->queue, std::uint8_t(statistic));
            return true;
        }
        // The plain path raises the error.
        return IsUnknownProperty(q.network, q.parts, *view) && Kind(b, eKind::Plain);
    }
    // PredNode.Keyword and PredNode.Type.Count in a link's expressions.
    static bool ResolvePredecessor(const tQuery &q, double &value)
    {
        const cLink *link = q.Link();
        return link && IsKeyword(q.First(), "PredNode") &&
               ResolvePredNode(q.network, q.parts, *link, value);
    }
    static bool BindPredecessor(const tQuery &q, cNameBinding &b)
    {
        const cLink *link = q.Link();
        cNode *predecessor = link && q.First() == "PredNode" ? link->GetPredecessor() : nullptr;
        if (!predecessor)
            return false;
        if (q.parts.count == 2) {
            cNodeQueue::eStatistic statistic{};
            if (cNodeQueue *queue = link->GetPredecessorQueue();
                queue && cNodeQueue::FindStatistic(q.parts.part[1], statistic))
                b.BindQueue(*queue, std::uint8_t(statistic));
            else if (auto *activity = dynamic_cast<cNodeAct *>(predecessor);
                     activity && IsActivityStatistic(q.parts.part[1]))
                b.BindActivity(*activity, std::uint8_t(cNodeAct::FindStatistic(q.parts.part[1])));
            else if (PartPosition(q.text, q.parts.part[1], b.m_partStart, b.m_partLength))
                // whatever the node answers, an error included
                Kind(b, eKind::Property, static_cast<cNetworkElement *>(predecessor));
            else
                Kind(b, eKind::Plain);
            return true;
        }
        if (q.parts.count != 3 || q.parts.part[2] != "Count")
            return false;
        const cResType *type = q.network.FindResType(q.parts.part[1]);
        const tElementView *view = q.network.FindView(predecessor->Name());
        if (!type || !view || !view->releaser)
            return false;
        b.m_type = type;
        return Kind(b, eKind::HeldForRelease, view->releaser);
    }
    // nDraws in a link's expressions.
    static bool ResolveDrawCount(const tQuery &q, double &value)
    {
        const cLink *link = q.Link();
        if (!link || !IsKeyword(q.First(), "nDraws"))
            return false;
        value = link->GetDrawCount();
        return true;
    }
    static bool BindDrawCount(const tQuery &q, cNameBinding &b)
    {
        const cLink *link = q.Link();
        return link && q.First() == "nDraws" && Kind(b, eKind::IntField, link->DrawCountField());
    }
    // An attribute of the characterized resource the expression is evaluated for.
    static bool ResolveAttribute(const tQuery &q, double &value)
    {
        return q.parts.count == 1 && ResolveCurrentResource(q.network, q.First(), value);
    }
    static bool BindAttribute(const tQuery &q, cNameBinding &b)
    {
        if (q.parts.count != 1)
            return false;
        return Kind(b, PartPosition(q.text, q.First(), b.m_partStart, b.m_partLength)
                           ? eKind::ResourceAttribute
                           : eKind::Plain);
    }

    static constexpr tRule kRules[] = {
        {&ResolveNumber, &BindNumber, true},        {&ResolveInteger, &BindInteger, true},
        {&ResolveNamed, &BindNamed, true},          {&ResolveSimTime, &BindSimTime, true},
        {&ResolveElementName, &BindElement, true},  {&ResolvePredecessor, &BindPredecessor, false},
        {&ResolveDrawCount, &BindDrawCount, false}, {&ResolveAttribute, &BindAttribute, false},
    };

    static double Resolve(const cNetwork &network, std::string_view text,
                          std::string_view contextName)
    {
        const tQuery query{network, text, contextName};
        double value = 0.0;
        for (const tRule &rule : kRules)
            if (rule.resolve(query, value))
                return value;
        return 0.0; // unresolved: 0, without a message
    }

    // The first rule that decides; the rules that depend on the context also note whether it
    // is the very name of its link, as the link passes it.
    static void Bind(const cNetwork &network, std::string_view text, std::string_view contextName,
                     cNameBinding &b)
    {
        const tQuery query{network, text, contextName};
        for (const tRule &rule : kRules) {
            if (!rule.contextFree && b.m_contextFree) {
                b.m_contextFree = false;
                const cLink *link = query.Link();
                b.m_linkContext = link && link->Name().data() == contextName.data() &&
                                  link->Name().size() == contextName.size();
            }
            if (rule.bind(query, b))
                return;
        }
    }
};

double ResolveName(std::string_view text, std::string_view contextName)
{
    const cNetwork *network = cNetwork::Instance();
    return network ? cNameBinding::tRules::Resolve(*network, text, contextName) : 0.0;
}

// Made from the resolver's rules (tRules::Bind); a name no rule decides reads 0.
void cNameBinding::Bind(std::string_view text, std::string_view contextName)
{
    m_generation = cNetwork::GetNameGeneration();
    m_fieldContext = &s_noContext; // until the binding is known to be a field, nothing matches
    m_context.assign(contextName);
    m_linkContext = false;
    m_kind = eKind::Constant;
    m_value = 0.0;
    m_contextFree = true;
    if (const cNetwork *network = cNetwork::Instance())
        tRules::Bind(*network, text, contextName, *this);
}
