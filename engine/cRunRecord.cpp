/*
 * Records how queue contents and activity counts develop over a run, in series whose stored size
 * stays bounded. Attach notes which nodes to follow, Sample reads their counters at a given time,
 * and Detach takes a last sample and closes the series at the end time. A series gathers points in
 * buckets and stores the lowest and highest of each; when too many are stored, Thin halves them
 * and widens the buckets, so peaks survive while detail is lost.
 */
#include "engine/cRunRecord.h"

#include "engine/cNetwork.h"
#include "engine/cNodeAct.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"

#include <algorithm>

// A limit below 4 is raised to 4, so thinning waits for at least 8 stored points.
cSeries::cSeries(std::size_t limit)
    : m_limit(std::max<std::size_t>(limit, 4))
{ }

// The points are taken over as they are, with no bucketing or thinning.
cSeries cSeries::FromPoints(std::vector<tSeriesPoint> points)
{
    cSeries series;
    series.m_count = points.size();
    if (!points.empty())
        series.m_lastValue = points.back().value;
    series.m_points = std::move(points);
    return series;
}

void cSeries::Close(double time)
{
    // A partly filled bucket is stored first, or its extremes would be missing. The last value is
    // then carried on to the closing time, unless a point is already there.
    FlushBucket();
    if (m_points.empty())
        return;
    if (m_points.back().time < time)
        m_points.push_back({time, m_lastValue});
}

void cSeries::AddToBucket(tSeriesPoint point)
{
    if (m_inBucket == 0) {
        m_low = m_high = point;
    } else {
        // Strict comparisons keep the earliest point among equal values.
        if (point.value < m_low.value)
            m_low = point;
        if (point.value > m_high.value)
            m_high = point;
    }
    if (++m_inBucket == m_width)
        FlushBucket();
}

void cSeries::FlushBucket()
{
    if (m_inBucket == 0)
        return;
    m_inBucket = 0;
    // The two extremes go in by time: a bucket of (1,5), (2,9), (3,4), (4,6) stores (2,9) and then
    // (3,4). A bucket whose extremes are the same point stores it once.
    const bool lowFirst = m_low.time <= m_high.time;
    m_points.push_back(lowFirst ? m_low : m_high);
    if (m_low.time != m_high.time || m_low.value != m_high.value)
        m_points.push_back(lowFirst ? m_high : m_low);
    if (m_points.size() >= 2 * m_limit)
        Thin();
}

void cSeries::Thin()
{
    // The first point stays, then each group of up to four keeps its lowest and highest in their
    // old order. Eight points form 1 + 4 + 3 and leave at most five.
    std::vector<tSeriesPoint> kept;
    kept.reserve(m_points.size() / 2 + 2);
    kept.push_back(m_points.front());
    for (std::size_t begin = 1; begin < m_points.size(); begin += 4) {
        const std::size_t end = std::min(begin + 4, m_points.size());
        std::size_t low = begin, high = begin;
        for (std::size_t i = begin + 1; i < end; ++i) {
            if (m_points[i].value < m_points[low].value)
                low = i;
            if (m_points[i].value > m_points[high].value)
                high = i;
        }
        kept.push_back(m_points[std::min(low, high)]);
        if (low != high)
            kept.push_back(m_points[std::max(low, high)]);
    }
    m_points.swap(kept);
    // A bucket of the stored points stood for m_width points each pair: two of them now.
    m_width = m_width == 1 ? 4 : m_width * 2;
}

void cRunRecord::Clear()
{
    // These entries point into the two maps below, so they go together with them.
    m_followed.clear();
    m_queues.clear();
    m_activities.clear();
    m_endTime = 0.0;
    // Keeps a first sample at time 0 from passing for a repeat.
    m_lastSample = -1.0;
}

void cRunRecord::Restore(double endTime, std::map<std::string, cSeries> queues,
                         std::map<std::string, tActivityRecord> activities)
{
    Clear();
    m_endTime = endTime;
    m_queues = std::move(queues);
    m_activities = std::move(activities);
}

void cRunRecord::Attach(cNetwork &network)
{
    Clear();
    // Each Attach adds a tally of the units in queues by type name, even when recording is off:
    // two queues of one type holding 3 and 2 give 5.
    tUnits &units = m_units.emplace_back();
    for (const auto &[name, element] : network.GetElements())
        if (const cNodeQueue *queue = network.FindView(name)->queue; queue && queue->GetResType())
            units[queue->GetResType()->GetName()] += queue->CurCount;
    if (!m_enabled)
        return;
    for (const auto &[name, element] : network.GetElements()) {
        // The addresses of map values taken below stay valid as further names are inserted.
        const tElementView *view = network.FindView(name);
        if (view->queue)
            m_followed.push_back({view->queue, nullptr, &m_queues[name], nullptr});
        else if (view->activity)
            m_followed.push_back({nullptr, view->activity, nullptr, &m_activities[name]});
    }
}

void cRunRecord::Sample(double now)
{
    // Only the first call at a given time adds points.
    if (now == m_lastSample)
        return;
    m_lastSample = now;
    for (const tFollowed &followed : m_followed) {
        if (followed.queue) {
            followed.content->Add(now, followed.queue->CurCount);
        } else {
            const cNodeAct &activity = *followed.activity;
            followed.record->inProgress.Add(now, activity.CurInst);
            // Every instance started and no longer running has ended.
            followed.record->ends.Add(now, activity.TotInst - activity.CurInst);
        }
    }
}

void cRunRecord::Detach(cNetwork &network)
{
    // Nothing is followed when recording is off or Detach has already run; the end time then stays
    // as it is.
    if (m_followed.empty())
        return;
    m_endTime = network.GetSimTime();
    // Must come before the clear, since Sample walks m_followed.
    Sample(m_endTime);
    m_followed.clear();
    for (auto &[name, series] : m_queues)
        series.Close(m_endTime);
    for (auto &[name, record] : m_activities) {
        record.inProgress.Close(m_endTime);
        record.ends.Close(m_endTime);
    }
}
