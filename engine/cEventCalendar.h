#pragma once
// The event calendar: scheduled instance ends in ascending end time, equal end times in
// scheduling order. A binary heap on (end time, scheduling sequence) gives the order of a
// multimap that inserts after equal keys, with O(log n) insertion and removal and the
// entries kept together in memory, which matters with many thousands in flight. The
// instances belong to their activities: an activity that goes away takes its entries along
// (RemoveActivity), so an entry never outlives its instance.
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
    // True when a is due after b: the heap keeps the earliest at the front.
    struct tLater
    {
        bool operator()(const tEntry &a, const tEntry &b) const
        {
            return a.time > b.time || (a.time == b.time && a.sequence > b.sequence);
        }
    };

    template <class Predicate> void RemoveIf(Predicate doomed);

    std::vector<tEntry> m_heap;
    std::uint64_t m_nextSequence = 0;
};
