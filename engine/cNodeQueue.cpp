#include "engine/cNodeQueue.h"
#include "engine/DefaultExpression.h"

#include "engine/cCurrentResource.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cTraceText.h"
#include "engine/cResType.h"

namespace {
double Now()
{
    cNetwork *network = cNetwork::Instance();
    return network ? network->GetSimTime() : 0.0;
}
} // namespace

cNodeQueue::cNodeQueue()
    : m_initialContent(DefaultExpression("0"))
    , m_ranking(DefaultExpression("TimeIn"))
{
    AssignDefaultName("Queue");
}

cNodeQueue::~cNodeQueue() = default;

void cNodeQueue::BeginReceive()
{ }

void cNodeQueue::EndReceive()
{ }

void cNodeQueue::ContentChanged()
{ }

void cNodeQueue::AfterRelease()
{
    MarkDrawingCombis();
}

void cNodeQueue::MarkDrawingCombis()
{
    for (cLink *link : GetOutLinkList())
        if (cNodeActCombi *combi = link->GetSuccessorCombi())
            combi->SetAttemptPending(true);
}

void cNodeQueue::StatisticsStep()
{
    const double t = Now();
    m_area = m_area + (t - m_lastUpdateTime) * CurCount;
    m_lastUpdateTime = t;
}

void cNodeQueue::Receive(tResPtr r)
{
    StatisticsStep();
    cResType *type = BoundResType();
    if (type && type->IsGeneric())
        ReceiveGeneric(*r);
    else
        ReceiveCharacterized(std::move(r));
    if (CurCount > MaxCont)
        MaxCont = CurCount;
    ContentChanged();
}

void cNodeQueue::ReceiveGeneric(const cRes &r)
{
    const double amount = r.GetAmount();
    if (m_content.empty())
        m_content.push_back(std::make_unique<cResGen>(BoundResType(), 0.0));
    static_cast<cResGen &>(*m_content.front()).AddAmount(amount);
    CurCount = CurCount + amount;
    TotCount = TotCount + amount;
    OnEntry();
}

// Apart from Receive: inline, its frame and its saved registers would cost every generic
// receive as well.
[[gnu::noinline]] void cNodeQueue::ReceiveCharacterized(tResPtr r)
{
    if (!r->IsCharacterized())
        return; // a generic amount cannot join characterized content
    auto *resource = static_cast<cResChar *>(r.get());
    resource->TimeIn = Now();
    resource->SetHoldingQueue(this);
    const std::size_t position = RankingPosition(resource);
    m_content.insert(m_content.begin() + static_cast<std::ptrdiff_t>(position), std::move(r));
    CurCount = CurCount + 1.0;
    TotCount = TotCount + 1.0;
    OnEntry();
}

double cNodeQueue::RankOf(const cResChar *r) const
{
    return EvaluateFor(m_ranking, r, Name());
}

std::size_t cNodeQueue::RankingPosition(cResChar *r) const
{
    // "TimeIn" ranks the newcomer last: it entered now and everything else earlier, so the
    // walk below would end at the back. Only a declared name "TimeIn" could change that.
    cNetwork *network = cNetwork::Instance();
    if (m_ranking.GetText() == "TimeIn" && network->GetContext().GetKind("TimeIn") == 0)
        return m_content.size();
    const double rank = RankOf(r);
    for (std::size_t i = 0; i < m_content.size(); ++i)
        if (RankOf(static_cast<const cResChar *>(m_content[i].get())) > rank)
            return i;
    return m_content.size();
}

tResPtr cNodeQueue::DrawResource(cResChar *r)
{
    StatisticsStep();
    for (auto it = m_content.begin(); it != m_content.end(); ++it) {
        if (it->get() != r)
            continue;
        tResPtr drawn = std::move(*it);
        m_content.erase(it);
        CurCount = static_cast<double>(m_content.size());
        ContentChanged();
        OnDrawFrom();
        r->SetHoldingQueue(nullptr);
        return drawn;
    }
    MarkDrawingCombis();
    ContentChanged();
    OnDrawFrom();
    return nullptr;
}

double cNodeQueue::DrawAmount(double x)
{
    StatisticsStep();
    const double before = CurCount;
    double drawn = 0.0;
    cResType *type = BoundResType();
    if (type && type->IsGeneric() && !m_content.empty()) {
        const double left = static_cast<cResGen &>(*m_content.front()).TakeAmount(x);
        CurCount = left;
        if (left < MinCont)
            MinCont = left;
        drawn = x < before ? x : before;
    }
    MarkDrawingCombis();
    ContentChanged();
    OnDrawFrom();
    return drawn;
}

// Apart from the check, so that the draw point, which runs at every draw and mostly finds the
// trace full, stays small.
[[gnu::noinline]] void cNodeQueue::AppendDrawTrace()
{
    cNetwork *network = cNetwork::Instance();
    network->GetEventTrace().AppendDraw(network->GetSimTime(), Name(), CurCount, TotCount);
}

void cNodeQueue::OnDrawFrom()
{
    cNetwork *network = cNetwork::Instance();
    if (network->TraceHasRoom())
        AppendDrawTrace();
    network->NotifyIfWanted();
}

void cNodeQueue::OnEntry()
{
    // The entry this point may add to the trace has no defined text; none is written.
    cNetwork::Instance()->NotifyIfWanted();
    for (auto &statement : m_onEntry)
        statement->Execute();
}

std::string cNodeQueue::GetKeyword() const
{
    return "QUEUE";
}

bool cNodeQueue::FindStatistic(std::string_view keyword, eStatistic &statistic)
{
    static constexpr std::pair<std::string_view, eStatistic> keywords[] = {
        {"CurCount", eStatistic::CurCount}, {"TotCount", eStatistic::TotCount},
        {"AveCont", eStatistic::AveCont},   {"AveWait", eStatistic::AveWait},
        {"MaxCont", eStatistic::MaxCont},   {"MinCont", eStatistic::MinCont},
        {"LastAmtReceived", eStatistic::LastAmtReceived},
    };
    for (const auto &[name, value] : keywords) {
        if (name == keyword) {
            statistic = value;
            return true;
        }
    }
    return false;
}

double cNodeQueue::GetStatistic(eStatistic statistic) const
{
    switch (statistic) {
    case eStatistic::CurCount: return CurCount;
    case eStatistic::TotCount: return TotCount;
    case eStatistic::AveCont: return TotCount != 0.0 ? m_area / Now() : 0.0;
    case eStatistic::AveWait: return m_lastUpdateTime != 0.0 ? m_area / TotCount : 0.0;
    case eStatistic::MaxCont: return MaxCont;
    case eStatistic::MinCont: return MinCont;
    case eStatistic::LastAmtReceived: return LastAmtReceived;
    }
    return 0.0;
}

double cNodeQueue::GetProperty(std::string_view keyword)
{
    eStatistic statistic{};
    if (FindStatistic(keyword, statistic))
        return GetStatistic(statistic);
    Throw(eErrorCode::Expression, "Invalid keyword " + std::string(keyword), "In queue " + Name());
}

void cNodeQueue::DestroyContent()
{
    m_content.clear();
    CurCount = 0.0;
}

void cNodeQueue::Reset()
{
    CurCount = TotCount = MinCont = MaxCont = 0.0;
    m_lastUpdateTime = m_area = 0.0;
    m_onEntry.clear();
    DestroyContent();
    if (BoundResType() && BoundResType()->IsGeneric())
        m_content.push_back(std::make_unique<cResGen>(BoundResType(), 0.0));
}

void cNodeQueue::SetResType(cResType *type)
{
    if (type == BoundResType())
        return;
    BindResType(type);
    DestroyContent();
    if (type && type->IsGeneric())
        m_content.push_back(std::make_unique<cResGen>(type, 0.0));
}

void cNodeQueue::SetInitialContentText(const std::string &text)
{
    m_initialContent.SetText(text, false, Name());
}

void cNodeQueue::AddOnEntry(std::unique_ptr<cStatement> statement)
{
    m_onEntry.push_back(std::move(statement));
}

cRes *cNodeQueue::GetFirstResource() const
{
    return m_content.empty() ? nullptr : m_content.front().get();
}
