#pragma once
// The event calendar: scheduled instance ends in ascending end time, equal end times in
// scheduling order. A heap on (end time, scheduling sequence), a strict order, gives the order
// of a multimap that inserts after equal keys, with O(log n) insertion and removal. With many
// thousands in flight the heap walk is what an end costs: four children per node halve the
// levels of a binary heap. The instances belong to their activities: an activity that goes
// away takes its entries along (RemoveActivity), so an entry never outlives its instance.
#include <cstdint>
#include <vector>

class cActInstance;
class cNodeAct;

class cEventCalendar
{
public:
    void Schedule(cActInstance *instance, double endTime);
    bool IsEmpty() const { return m_heap.empty(); }
    std::size_t Count() const { return m_heap.size(); }
    double FirstTime() const { return m_heap.front().time; }
    cActInstance *PopFirst();
    // Drops the entries of the activity's instances (the activity is removed or reset), or
    // the entry of one instance.
    void RemoveActivity(const cNodeAct *activity);
    void Remove(const cActInstance *instance);
    void Clear();

private:
    struct tEntry
    {
        double time;
        std::uint64_t sequence;
        cActInstance *instance;
    };
    static constexpr std::size_t kArity = 4;
    static bool Earlier(const tEntry &a, const tEntry &b)
    {
        return a.time < b.time || (a.time == b.time && a.sequence < b.sequence);
    }
    void SiftUp(std::size_t position);
    void SiftDown(std::size_t position);
    void MakeHeap();
    template <class Predicate> void RemoveIf(Predicate doomed);

    std::vector<tEntry> m_heap;
    std::uint64_t m_nextSequence = 0;
};
