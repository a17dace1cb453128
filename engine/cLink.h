#pragma once
// A link joins a predecessor node to a successor node and carries resources of one type
// (its bound type). Its kind (0 draw, 1 release, 2 flow; 3 after a refused connection for
// mismatched types; 8 while an end is missing) comes from the connection rules. The end
// pointers do not own; the nodes' link maps follow the link's name.
#include "engine/cHomogHolder.h"
#include "engine/cLinkRoles.h"
#include "engine/cNameGeneration.h"
#include "engine/cNetworkElement.h"
#include "engine/cNode.h"
#include "engine/cNodeReceiver.h"

#include <functional>
#include <string_view>

class cNodeActCombi;
class cNodeActNormal;
class cNodeQueue;
class cReleasers;

class cLink
    : public cNetworkElement
    , public cHomogHolder
    , public cLinkDraw
    , public cLinkRelease
    , public cLinkFlow
{
public:
    static constexpr int KindDraw = 0;
    static constexpr int KindRelease = 1;
    static constexpr int KindFlow = 2;
    static constexpr int KindTypeMismatch = 3;
    static constexpr int KindInvalidPair = 7;
    static constexpr int KindEndMissing = 8;

    // An empty name gives the default "Link%d".
    explicit cLink(const std::string &name = {});
    // Detaches the link from both ends.
    ~cLink() override;

    bool Rename(const std::string &newName) override;
    std::string GetKeyword() const override;
    double GetProperty(std::string_view keyword) override;
    void Reset() override;
    void ForgetRunCommand() override;
    // Applies op to the successor as a receiver (nothing when it is none).
    virtual void ForSuccessor(const std::function<void(cNodeReceiver &)> &op);

    // Final: the nodes call them on a cLink, directly.
    cDrawn Draw() final;
    // The same draw, its result added straight into the pool (the Combi's): no cDrawn is
    // made and taken apart at every draw.
    void DrawInto(cReleasers &pool);
    void Release() final;

    // Connection rules; each returns the resulting kind: 0 draw, 1 release, 2 flow, 3 types
    // differ (nothing attached), 7 invalid pair (nothing changes), 8 an end is missing. A
    // successor that needs the link's own type while the link has none gives 8 and changes
    // nothing: the caller sets a type and attaches again.
    int SetPredecessor(cNode *node);
    int SetSuccessor(cNode *node);
    void SetKind(int kind);
    int GetKind() const { return m_kind; }
    cNode *GetPredecessor() const { return m_predecessor; }
    cNode *GetSuccessor() const { return m_successor; }
    // The successor as a receiver, or null.
    cNodeReceiver *GetReceiver() const { return m_receiver; }
    // The successor when it is a Combi, or null; the same for a Normal.
    cNodeActCombi *GetSuccessorCombi() const { return m_successorCombi; }
    cNodeActNormal *GetSuccessorNormal() const { return m_successorNormal; }
    // The predecessor when it is a queue, or null.
    cNodeQueue *GetPredecessorQueue() const { return m_predecessorQueue; }
    // The draw count's own field, for names bound to it (nDraws).
    const int *DrawCountField() const { return &m_drawCount; }
    // A node that is being destroyed leaves the link without calling back.
    void ForgetNode(const cNode *node);

    void RunOnFlow();
    void AddOnFlow(std::unique_ptr<cStatement> statement);
    const tStatementList &GetOnFlow() const { return m_onFlow; }

    // The ten expressions by their model-file keys (ENOUGH ... STRENGTH); null for another key.
    cExpression *FindExpression(std::string_view key);
    const cExpression *FindExpression(std::string_view key) const;
    std::string GetExpressionText(std::string_view key) const;
    // Re-parses the text in the link's context; throws cException and keeps the old text.
    void SetExpressionText(std::string_view key, const std::string &text);

    std::string GetEnoughText() const { return m_enough.GetText(); }
    // Whether ENOUGH reads nothing but numbers, the draw count and the predecessor queue (as
    // PredNode or by its name): then only a change of that queue can change its value.
    bool EnoughReadsOwnQueueOnly() const;
    void SetEnoughText(const std::string &t) { SetExpressionText("ENOUGH", t); }
    std::string GetDrawUntilText() const { return m_drawUntil.GetText(); }
    void SetDrawUntilText(const std::string &t) { SetExpressionText("DRAWUNTIL", t); }
    std::string GetDrawAmtText() const { return m_drawAmt.GetText(); }
    void SetDrawAmtText(const std::string &t) { SetExpressionText("DRAWAMT", t); }
    std::string GetDrawOrderText() const { return m_drawOrder.GetText(); }
    void SetDrawOrderText(const std::string &t) { SetExpressionText("DRAWORDER", t); }
    std::string GetDrawWhereText() const { return m_drawWhere.GetText(); }
    void SetDrawWhereText(const std::string &t) { SetExpressionText("DRAWWHERE", t); }
    std::string GetReleaseAmtText() const { return m_releaseAmt.GetText(); }
    void SetReleaseAmtText(const std::string &t) { SetExpressionText("RELEASEAMT", t); }
    std::string GetReleaseUntilText() const { return m_releaseUntil.GetText(); }
    void SetReleaseUntilText(const std::string &t) { SetExpressionText("RELEASEUNTIL", t); }
    std::string GetReleaseOrderText() const { return m_releaseOrder.GetText(); }
    void SetReleaseOrderText(const std::string &t) { SetExpressionText("RELEASEORDER", t); }
    std::string GetReleaseWhereText() const { return m_releaseWhere.GetText(); }
    void SetReleaseWhereText(const std::string &t) { SetExpressionText("RELEASEWHERE", t); }
    std::string GetStrengthText() const { return m_strength.GetText(); }
    void SetStrengthText(const std::string &t) { SetExpressionText("STRENGTH", t); }

    // ENOUGH in the link's context, for the Combi's attempt.
    double EvaluateEnough() const
    {
        if (PlainFormsHold() && m_enoughField)
            return *m_enoughField;
        return EvaluateEnoughFully();
    }
    // STRENGTH with no context element, for the Fork's choice.
    double EvaluateStrength() const;

private:
    // The steps of a generic draw; the amount they took in all (the amount is made after).
    // Inline where the draws call it (it is used in their file only): most draws are one step.
    inline double DrawGeneric(cNodeQueue &queue);
    // The steps from here on, after those that drew `drawn`.
    double DrawSteps(cNodeQueue &queue, double drawn, int stepsWithoutProgress);
    tResList DrawCharacterized(cNodeQueue &queue);
    void ReleaseGeneric(cReleasers &pool, cNodeReceiver &receiver);
    void ReleaseCharacterized(cReleasers &pool, cNodeReceiver &receiver);
    int Connect(cNode *node, bool asSuccessor);
    void Attach(cNode *&end, cNode *node, bool asSuccessor);
    void Detach(cNode *&end, bool asSuccessor);
    void CacheEnds();
    double EvaluateEnoughFully() const;
    // Whether DRAWUNTIL holds now; while it is the plain draw count, without evaluating it.
    bool DrawUntilHolds()
    {
        if (!PlainFormsHold())
            FindPlainForms();
        if (m_untilIsDrawCount)
            return m_drawCount != 0;
        return m_drawUntil.Evaluate(Name()) != 0.0;
    }
    // DRAWUNTIL is the plain draw count and there are no ONFLOW statements: a generic draw
    // that starts from a count of 0 is one step.
    bool DrawsOneStep()
    {
        if (!PlainFormsHold())
            FindPlainForms();
        return m_oneStepDraw;
    }
    bool PlainFormsHold() const { return m_plainGeneration == cNameGeneration::Current(); }
    // Finds the plain forms for the current generation.
    void FindPlainForms() const;
    // A text of DRAWUNTIL or ENOUGH may have changed.
    void ForgetPlainForms() { m_plainGeneration = NoGeneration; }

    static constexpr std::uint64_t NoGeneration = ~std::uint64_t(0);

    // The ends seen through their roles, found once when they are attached.
    cNodeReceiver *m_receiver = nullptr;
    cNodeActCombi *m_successorCombi = nullptr;
    cNodeActNormal *m_successorNormal = nullptr;
    cNodeQueue *m_predecessorQueue = nullptr;
    cReleasers *m_predecessorPool = nullptr;
    // What the names of DRAWUNTIL and ENOUGH resolve to while the name generation is this
    // one: DRAWUNTIL "nDraws" to the draw count, ENOUGH "PredNode.CurCount" to the predecessor
    // queue's CurCount (null otherwise), which are then read without an evaluation.
    mutable std::uint64_t m_plainGeneration = NoGeneration;
    mutable bool m_untilIsDrawCount = false;
    mutable bool m_oneStepDraw = false;
    mutable const double *m_enoughField = nullptr;
};

// Calls Op on the successor of every link of the list that is a receiver, in name order. The
// operation is a template argument, so each call is a plain virtual call. By index: a hook
// (or the window, while a run waits in one) may connect a link meanwhile, and the list's
// storage moves.
// Inline where it is walked: apart, the walk costs a call and keeps nothing in registers.
template <void (cNodeReceiver::*Op)()>
[[gnu::always_inline]] inline void CallSuccessors(const std::vector<cLink *> &links)
{
    for (std::size_t i = 0; i < links.size(); ++i)
        if (cNodeReceiver *receiver = links[i]->GetReceiver())
            (receiver->*Op)();
}
