#include "engine/cNodeQueue.h"
#include "engine/DefaultExpression.h"

#include "engine/cCurrentResource.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cResType.h"
#include "engine/cTraceText.h"

#include <cmath>
#include <limits>

namespace {
// Relative to the amounts of a draw, what is left below this is floating-point residue.
constexpr double kResidue = 1e-9;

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

void cNodeQueue::BeginReceive() { }

void cNodeQueue::EndReceive() { }

void cNodeQueue::ContentChanged() { }

void cNodeQueue::AfterRelease()
{
    MarkDrawingCombis();
}

void cNodeQueue::MarkDrawingCombis()
{
    // A Combi with the default semaphore is not tried again after a failed ENOUGH test until this
    // flag is set. Links that lead to something other than a Combi give null and are skipped.
    for (cLink *link : GetOutLinkList())
        if (cNodeActCombi *combi = link->GetSuccessorCombi())
            combi->SetAttemptPending(true);
}

void cNodeQueue::StatisticsStep()
{
    const double t = Now();
    if (t > m_lastUpdateTime)
        NoteContent(CurCount); // held since the last change
    m_area = m_area + (t - m_lastUpdateTime) * CurCount;
    m_squareArea = m_squareArea + (t - m_lastUpdateTime) * (CurCount * CurCount);
    m_lastUpdateTime = t;
}

void cNodeQueue::NoteContent(double content)
{
    if (!m_hasMinimum || content < MinCont)
        MinCont = content;
    m_hasMinimum = true;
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
    NoteContent(CurCount);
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
    LastAmtReceived = amount;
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
    LastAmtReceived = 1.0;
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
    // The newcomer goes before the first resource with a strictly greater rank, so equal ranks
    // stay in order of arrival: among ranks 1, 3, 3, 5 a new 3 gets index 3. Ranks are evaluated
    // afresh on each walk, but resources already in place are not sorted again.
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
        NoteContent(CurCount);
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
        auto &content = static_cast<cResGen &>(*m_content.front());
        double left = content.TakeAmount(x);
        // What floating-point subtraction leaves of a content drawn to its end (12 taken in
        // steps of 1.2) is no content: kept, it would support one draw too many.
        if (left != 0.0 && std::fabs(left) <= kResidue * std::fmax(before, std::fabs(x))) {
            content.TakeAmount(left);
            left = 0.0;
        }
        CurCount = left;
        NoteContent(left);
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
        {"CurCount", eStatistic::CurCount},
        {"TotCount", eStatistic::TotCount},
        {"AveCont", eStatistic::AveCont},
        {"AveWait", eStatistic::AveWait},
        {"MaxCont", eStatistic::MaxCont},
        {"MinCont", eStatistic::MinCont},
        {"LastAmtReceived", eStatistic::LastAmtReceived},
        {"SDCount", eStatistic::SDCount},
        {"AveCount", eStatistic::AveCont},
        {"MaxCount", eStatistic::MaxCont},
        {"MinCount", eStatistic::MinCont},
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
    case eStatistic::AveCont: return TotCount != 0.0 ? AreaUntil(Now()) / Now() : 0.0;
    case eStatistic::AveWait: return m_lastUpdateTime != 0.0 ? m_area / TotCount : 0.0;
    case eStatistic::MaxCont: return MaxCont;
    case eStatistic::MinCont: return MinCont;
    case eStatistic::LastAmtReceived: return LastAmtReceived;
    case eStatistic::SDCount: return ContentDeviation();
    }
    return 0.0;
}

// The area up to t: the content held since the last change counts too, so a queue that holds
// something at the end of a run is not under-counted.
double cNodeQueue::AreaUntil(double t) const
{
    return m_area + (t - m_lastUpdateTime) * CurCount;
}

double cNodeQueue::ContentDeviation() const
{
    const double t = Now();
    if (!(t > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    const double held = t - m_lastUpdateTime;
    const double mean = AreaUntil(t) / t;
    const double meanSquare = (m_squareArea + held * (CurCount * CurCount)) / t;
    return std::sqrt(std::fmax(0.0, meanSquare - mean * mean));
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
    CurCount = TotCount = MinCont = MaxCont = LastAmtReceived = 0.0;
    m_lastUpdateTime = m_area = m_squareArea = 0.0;
    m_hasMinimum = false;
    DestroyContent();
    if (BoundResType() && BoundResType()->IsGeneric())
        m_content.push_back(std::make_unique<cResGen>(BoundResType(), 0.0));
}

void cNodeQueue::SetResType(cResType *type)
{
    // Setting the same type again keeps the content. Any other type, null included, destroys it,
    // as it belonged to the old type.
    if (type == BoundResType())
        return;
    BindResType(type);
    DestroyContent();
    if (type && type->IsGeneric())
        m_content.push_back(std::make_unique<cResGen>(type, 0.0));
}

void cNodeQueue::ForgetRunCommand()
{
    m_onEntry.clear();
    if (m_ownInitialContent) {
        m_initialContent = std::move(*m_ownInitialContent);
        m_ownInitialContent.reset();
    }
}

void cNodeQueue::SetInitialContentText(const std::string &text)
{
    // Only the text is stored; the current content does not change.
    m_initialContent.SetText(text, false, Name());
}

void cNodeQueue::SetRunInitialContentText(const std::string &text)
{
    std::optional<cExpression> own =
        m_ownInitialContent ? std::nullopt : std::optional(m_initialContent);
    m_initialContent.SetText(text, false, Name()); // a refused text changes nothing
    if (own)
        m_ownInitialContent = std::move(own);
}

void cNodeQueue::AddOnEntry(std::unique_ptr<cStatement> statement)
{
    m_onEntry.push_back(std::move(statement));
}

// The queue keeps ownership of what it returns.
cRes *cNodeQueue::GetFirstResource() const
{
    return m_content.empty() ? nullptr : m_content.front().get();
}
