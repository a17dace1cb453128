#pragma once
// An activity: holds resources for a duration and releases them along its outgoing links.
// Owns its hook statements and (through shared references it shares with the calendar) its
// instances. Combi, Normal and Consolidator derive from it.
#include "engine/cActInstance.h"
#include "engine/cNode.h"
#include "engine/cReleasers.h"
#include "language/cExpression.h"
#include "language/cStatement.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class cNodeAct
    : public cReleasers
    , public virtual cNode
{
public:
    cNodeAct();
    ~cNodeAct() override;

    bool Rename(const std::string &newName) override;
    bool RemoveResource(cRes *r) override;
    // Editor hook: instances started or ended.
    virtual void InstancesChanged();
    virtual void OnStart();
    // Reserved for the editor item.
    virtual void Animate();
    virtual void BeforeEnd();
    virtual void OnEnd();

    double GetProperty(std::string_view keyword) override;
    void Reset() override;
    void ForgetRunCommand() override;

    // The keywords GetProperty answers, found once for bound names. Any other is Other, which
    // GetProperty refuses with an error naming the activity and the word.
    enum class eStatistic : std::uint8_t {
        Other,
        InContext,
        CurInst,
        TotInst,
        AveDur,
        Duration,
        MinDur,
        MaxDur,
        SDDur,
        FirstStart,
        LastStart,
        AveInter,
        MinInter,
        MaxInter,
        SDInter
    };
    static eStatistic FindStatistic(std::string_view keyword);
    // A statistic without a sample yet (a minimum before the first duration, a deviation of
    // fewer than two) is not a number: it has no value. AveDur reads 0 then, as it always has.
    double GetStatistic(eStatistic statistic) const;
    // Whether the figure of the results has a value: durations and starts need one sample,
    // intervals one interval, deviations two samples.
    bool HasDurations() const { return m_durationStats.count > 0; }
    bool HasIntervals() const { return m_intervalStats.count > 0; }

    // A duration of -1.0 asks for the duration expression. Returns the new instance.
    cActInstance &StartInstance(tResPool &&resources, double startTime, double duration);

    std::string GetDurationText() const { return m_duration.GetText(); }
    void SetDurationText(const std::string &text);
    // SETATTRIBUTE: the duration for the rest of the run command only; the activity's own
    // expression (the one its panel shows and a save writes) comes back with ForgetRunCommand.
    void SetRunDurationText(const std::string &text);

    void AddOnStart(std::unique_ptr<cStatement> statement);
    void AddBeforeEnd(std::unique_ptr<cStatement> statement);
    void AddOnEnd(std::unique_ptr<cStatement> statement);
    const tStatementList &GetOnStart() const { return m_onStart; }
    const tStatementList &GetBeforeEnd() const { return m_beforeEnd; }
    const tStatementList &GetOnEnd() const { return m_onEnd; }

    // Running instances: the calendar hands each end its instance, so nothing is looked up by
    // number on the way; a slot table keeps insertion and removal O(1).
    std::size_t GetInstanceCount() const { return m_instances.size() - m_freeSlots.size(); }
    // The running instance with that number, or null; and all of them, in no set order.
    const cActInstance *FindInstance(int number) const;
    std::vector<const cActInstance *> GetRunningInstances() const;
    // Ends a running instance of this activity whose calendar entry is gone.
    void EndInstance(cActInstance &instance);
    // Ends the running instance with that number and takes it off the calendar; false when
    // none runs. The run loop ends instances through the calendar's own reference instead.
    virtual bool EndInstance(int number);
    int GetLastInstanceNumber() const { return m_lastInstanceNumber; }
    // The duration of the most recently started instance.
    double GetLastDuration() const { return m_lastDuration; }

    int TotInst = 0;
    int CurInst = 0;
    double FirstStart = 100000.0;
    double LastStart = -1.0;
    double AveDur = 0.0;
    double MaxDur = -1.0;
    double MinDur = 1000000.0;
    double AveInter = 0.0;
    double MaxInter = -1.0;
    double MinInter = 1000000.0;
    // The sample deviations, worked out when read: the same square root the last sample
    // would have stored, without one per start.
    double SDDur() const { return m_durationStats.Deviation(); }
    double SDInter() const { return m_intervalStats.Deviation(); }

protected:
    // Reset of the activity part: statistics, instances and pool.
    void ResetActivity();
    // The hook lists and the own duration, as ForgetRunCommand leaves them.
    void ForgetActivityRunCommand();
    void RunStatements(const tStatementList &statements);
    // The BEFOREEND or ONEND line of the current instance.
    void AppendEndTrace(bool beforeEnd);
    void AppendEndTraceLine(bool beforeEnd);

private:
    // Running mean and sample deviation, one sample at a time.
    struct tRunningStats
    {
        double sumSquares = 0.0;
        int count = 0;
        void Add(double x, double &mean, double &minimum, double &maximum);
        double Deviation() const { return count == 0 ? 0.0 : std::sqrt(sumSquares / (count - 1)); }
    };

    // The end's release, its ONEND point and the receivers' AfterRelease, from an empty pool;
    // and the same around a pool that holds something.
    inline void ReleaseHeld(cActInstance &instance);
    void ReleaseHeldKeepingPool(cActInstance &instance);
    inline void ReleaseWave(const std::vector<cLink *> &links);
    // The start's end time is not a number: the error for its cause.
    [[noreturn]] void FailEndTime(double duration);

    int m_lastInstanceNumber = 0;
    double m_lastDuration = 0.0;
    tStatementList m_onStart;
    tStatementList m_beforeEnd;
    tStatementList m_onEnd;
    cExpression m_duration;
    // The activity's own duration while SETATTRIBUTE's replaces it.
    std::optional<cExpression> m_ownDuration;
    // Destroys the running instances, and their calendar entries with them.
    void ForgetInstances();

    // Owned here (deleted by ForgetInstances); the calendar only points at them. Free slots are
    // reused. Filling or clearing a slot only writes it: with thousands running, reading it
    // first would wait for memory.
    std::vector<cActInstance *> m_instances;
    std::vector<std::uint32_t> m_freeSlots;
    tRunningStats m_durationStats;
    tRunningStats m_intervalStats;
};
