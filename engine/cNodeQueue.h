#pragma once
// A queue: idle resources of one type wait here. Generic content is one cResGen whose amount
// is the content; characterized content is a list in ranking order (first in, first out).
// Owns its content and its ONENTRY statements.
#include "engine/cHomogHolder.h"
#include "engine/cNodeReceiver.h"
#include "language/cExpression.h"
#include "language/cStatement.h"

#include <cstdint>
#include <deque>
#include <optional>

class cResChar;
class cResGen;

class cNodeQueue
    : public cNodeReceiver
    , public cHomogHolder
{
public:
    cNodeQueue();
    ~cNodeQueue() override;

    void BeginReceive() override;
    void Receive(tResPtr r) override;
    // Marks every Combi that draws from this queue for a new attempt.
    void AfterRelease() override;
    void EndReceive() override;
    // Editor hook: the content changed.
    virtual void ContentChanged();
    // Takes r out of the content; null when r is not there. The caller owns the result.
    virtual tResPtr DrawResource(cResChar *r);
    // Takes up to x from a generic content; returns what was taken. Final: a link's draw
    // calls it directly.
    virtual double DrawAmount(double x) final;
    virtual void OnEntry();
    virtual void OnDrawFrom();

    std::string GetKeyword() const override;
    double GetProperty(std::string_view keyword) override;

    // The statistics GetProperty answers, found by keyword once so that a bound name reads
    // them without comparing texts.
    enum class eStatistic : std::uint8_t {
        CurCount,
        TotCount,
        AveCont,
        AveWait,
        MaxCont,
        MinCont,
        LastAmtReceived,
        SDCount
    };
    // False for a keyword the queue does not answer. AveCount, MaxCount and MinCount are the
    // names AveCont, MaxCont and MinCont go by in the Help.
    // SDCount is the time-weighted deviation of the content up to now; no value at time 0.
    static bool FindStatistic(std::string_view keyword, eStatistic &statistic);
    double GetStatistic(eStatistic statistic) const;
    void Reset() override;
    void ForgetRunCommand() override;
    void SetResType(cResType *type) override;

    const cExpression &GetInitialContent() const { return m_initialContent; }
    std::string GetInitialContentText() const { return m_initialContent.GetText(); }
    void SetInitialContentText(const std::string &text);
    // SETATTRIBUTE: for the rest of the run command only (see cNodeAct::SetRunDurationText).
    void SetRunInitialContentText(const std::string &text);
    std::string GetRankingText() const { return m_ranking.GetText(); }

    void AddOnEntry(std::unique_ptr<cStatement> statement);
    const tStatementList &GetOnEntry() const { return m_onEntry; }

    // Characterized content in ranking order; a generic queue holds its one cResGen here.
    const std::deque<tResPtr> &GetContent() const { return m_content; }
    // The first resource of the content, or null.
    cRes *GetFirstResource() const;
    // The combis that draw from this queue may try again.
    void MarkDrawingCombis();

    double CurCount = 0.0;
    double TotCount = 0.0;
    // The smallest content held during the run: the content after every change, and the one
    // before it when it was held for a while (an empty queue that first receives later).
    double MinCont = 0.0;
    double MaxCont = 0.0;
    double LastAmtReceived = 0.0;

    // The time integral of the content up to the last change, and up to t.
    double GetArea() const { return m_area; }
    double AreaUntil(double t) const;
    double GetLastUpdateTime() const { return m_lastUpdateTime; }

private:
    void StatisticsStep();
    // Only the amount joins the content; the caller drops r.
    void ReceiveGeneric(const cRes &r);
    void ReceiveCharacterized(tResPtr r);
    std::size_t RankingPosition(cResChar *r) const;
    double RankOf(const cResChar *r) const;
    void DestroyContent();
    // The draw line; the caller found room in the trace.
    void AppendDrawTrace();

    cExpression m_initialContent;
    // The queue's own initial content while SETATTRIBUTE's replaces it.
    std::optional<cExpression> m_ownInitialContent;
    cExpression m_ranking;
    tStatementList m_onEntry;
    std::deque<tResPtr> m_content;
    // The time of the last statistics step, where the content's area was last added up.
    double m_lastUpdateTime = 0.0;
    double m_area = 0.0;
    // The time integral of the squared content, for SDCount.
    double m_squareArea = 0.0;
    // MinCont holds a sample of the content.
    bool m_hasMinimum = false;
    void NoteContent(double content);
    double ContentDeviation() const;
};
