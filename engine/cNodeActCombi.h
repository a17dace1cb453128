#pragma once
// A Combi: an activity that starts by itself when its semaphore is open and every queue it
// draws from can support it. Listed in the network's combi table.
#include "engine/cEventTrace.h"
#include "engine/cNodeAct.h"

class cNodeActCombi : public cNodeAct
{
public:
    cNodeActCombi();
    ~cNodeActCombi() override;

    virtual void BeforeDraws();

    std::string GetKeyword() const override;
    void Reset() override;
    void ForgetRunCommand() override;

    // With the default semaphore only a pending Combi is tried, unless an ENOUGH reads more
    // than its own link's queue; any other semaphore always.
    bool CanAttempt() const;
    // Works out whether an ENOUGH of an incoming link reads anything but that link's queue
    // (another queue, the clock, a named value): such a Combi cannot wait for its own
    // queues to change, and is tried at every attempt scan. Called when a run starts.
    void NoteConditionReads();
    // Semaphore, every ENOUGH test, then the draws and the start. True on a start.
    bool Attempt();

    std::string GetPriorityText() const { return m_priority.GetText(); }
    void SetPriorityText(const std::string &text);
    std::string GetSemaphoreText() const { return m_semaphore.GetText(); }
    void SetSemaphoreText(const std::string &text);
    // The priority truncated toward zero.
    int EvaluatePriority() const;
    // The same for ordering the attempts; a plain-number PRIORITY is read once when set, as
    // it has no side effects and always gives the same value.
    bool HasPlainPriority() const { return m_plainPriority; }
    int OrderingPriority() const { return m_plainPriority ? m_priorityValue : EvaluatePriority(); }
    const cExpression &GetPriority() const { return m_priority; }

    void AddBeforeDraws(std::unique_ptr<cStatement> statement);
    const tStatementList &GetBeforeDraws() const { return m_beforeDraws; }

    bool IsAttemptPending() const { return m_attemptPending; }
    void SetAttemptPending(bool pending) { m_attemptPending = pending; }

private:
    void AppendAttemptTrace(cEventTrace::eAttempt result);

    cExpression m_priority;
    cExpression m_semaphore;
    tStatementList m_beforeDraws;
    bool m_attemptPending = true;
    bool m_defaultSemaphore = true;
    bool m_enoughReadsOthers = false;
    bool m_plainPriority = true;
    int m_priorityValue = 0;
};
