#pragma once
// What a run records for charts: every queue's content and every activity's instances in
// progress as change points (time, value), and the cumulative ends of every activity. The
// values are taken once per simulation time, when the clock is about to move on: what holds
// from then to the next time (a change undone within the same time has no length on a time
// chart). A series keeps at most a few thousand points: past that it is thinned so that each
// bucket keeps its minimum and its maximum, and a chart still shows every peak. The record
// holds the last replication of a run command. It is off unless switched on (the window's runs
// switch it on): following every series at every time advance costs a long run about a fifth
// of its time, and off it costs one test per advance.
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class cNetwork;

struct tSeriesPoint
{
    double time = 0.0;
    double value = 0.0;
};

class cSeries
{
public:
    static constexpr std::size_t DefaultLimit = 4096;

    explicit cSeries(std::size_t limit = DefaultLimit);
    // A closed series as another process recorded it.
    static cSeries FromPoints(std::vector<tSeriesPoint> points);

    // A change point; a value equal to the last one adds nothing, a second change at the same
    // time is kept (a momentary peak still shows).
    void Add(double time, double value)
    {
        if (m_count != 0 && value == m_lastValue)
            return;
        m_lastValue = value;
        if (m_count++ == 0 || m_width == 1) {
            m_points.push_back({time, value});
            if (m_points.size() >= 2 * m_limit) [[unlikely]]
                Thin();
            return;
        }
        AddToBucket({time, value});
    }
    // Closes the series at the end of the run: its last value holds until then.
    void Close(double time);
    const std::vector<tSeriesPoint> &Points() const { return m_points; }
    std::size_t Limit() const { return m_limit; }

private:
    // Past the first thinning a point joins the bucket being filled; a full bucket gives its
    // minimum and its maximum, in time order.
    void AddToBucket(tSeriesPoint point);
    void FlushBucket();
    // Halves the points, every bucket of four keeping its minimum and maximum (the first point
    // stays), and doubles the bucket width for the points to come, so that old and new parts
    // of the series keep the same density.
    void Thin();

    std::vector<tSeriesPoint> m_points;
    std::size_t m_limit;
    std::size_t m_count = 0; // points added
    double m_lastValue = 0.0;
    // Points a bucket stands for; 1 until the first thinning.
    std::size_t m_width = 1;
    std::size_t m_inBucket = 0;
    tSeriesPoint m_low, m_high;
};

class cNodeAct;
class cNodeQueue;

struct tActivityRecord
{
    cSeries inProgress;
    cSeries ends;
};

class cRunRecord
{
public:
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // At the start of a replication: empties the record and notes the queues and activities
    // to follow (none when switched off).
    void Attach(cNetwork &network);
    // Takes every followed value at the present time; the run calls it before each advance.
    bool IsSampling() const { return !m_followed.empty(); }
    void Sample(double now);
    // At the end of a replication: takes the last values, closes every series at the end time
    // and follows nothing more.
    void Detach(cNetwork &network);

    // The amount of every resource type in the queues when each replication of the run command
    // started (its units, whatever the record's switch), in replication order.
    using tUnits = std::map<std::string, double, std::less<>>;
    const std::vector<tUnits> &UnitsByReplication() const { return m_units; }
    void ClearReplications() { m_units.clear(); }
    // The units of a replication that ran in another process, in its place in the order.
    void AddReplicationUnits(tUnits units) { m_units.push_back(std::move(units)); }

    const std::map<std::string, cSeries> &Queues() const { return m_queues; }
    const std::map<std::string, tActivityRecord> &Activities() const { return m_activities; }
    double EndTime() const { return m_endTime; }
    void Clear();
    // The series of a replication that ran in another process, in place of these ones.
    void Restore(double endTime, std::map<std::string, cSeries> queues,
                 std::map<std::string, tActivityRecord> activities);

private:
    struct tFollowed
    {
        const cNodeQueue *queue = nullptr;
        const cNodeAct *activity = nullptr;
        cSeries *content = nullptr;
        tActivityRecord *record = nullptr;
    };
    std::vector<tFollowed> m_followed;
    double m_lastSample = -1.0;
    std::vector<tUnits> m_units;
    bool m_enabled = false;
    double m_endTime = 0.0;
    std::map<std::string, cSeries> m_queues;
    std::map<std::string, tActivityRecord> m_activities;
};
