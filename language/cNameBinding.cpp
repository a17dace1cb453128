// What a binding does once made: reading what it was bound to, and making it again when it
// no longer holds. How it is made is the resolver's (cNameResolver.cpp).
#include "language/cNameResolver.h"

#include "engine/cFastPaths.h"
#include "engine/cNetwork.h"
#include "engine/cNodeAct.h"
#include "engine/cNodeQueue.h"
#include "engine/cReleasers.h"
#include "engine/cResType.h"

// A binding that no longer holds, or one that is not a field.
double cNameBinding::ResolveOther(std::string_view text, std::string_view contextName)
{
    const bool holds =
        m_generation == cNameGeneration::Current() && (m_contextFree || m_context == contextName);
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
    case eKind::HeldForRelease: return static_cast<const cReleasers *>(m_target)->CountOf(m_type);
    case eKind::ResourceAttribute: {
        const cResChar *resource = cNetwork::Instance()->GetCurrentResource();
        double value = 0.0;
        return resource && resource->GetAttribute(text.substr(m_partStart, m_partLength), value)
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
