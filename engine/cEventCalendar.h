#pragma once
// The event calendar: scheduled instance ends in ascending end time, equal end times in
// scheduling order. A binary heap on (end time, scheduling sequence) gives the order of a
// multimap that inserts after equal keys, with O(log n) insertion and removal and the
// entries kept together in memory, which matters with many thousands in flight.
#include <cstdint>
#include <memory>
#include <vector>

class cActInstance;

class cEventCalendar
{
public:
    void Schedule(std::shared_ptr<cActInstance> instance, double endTime);
    bool IsEmpty() const { return m_heap.empty(); }
    std::size_t Count() const { return m_heap.size(); }
    double FirstTime() const { return m_heap.front().time; }
    std::shared_ptr<cActInstance> PopFirst();
    void Clear();

private:
    struct tEntry
    {
        double time;
        std::uint64_t sequence;
        std::shared_ptr<cActInstance> instance;
    };
    // True when a is due after b: the heap keeps the earliest at the front.
    struct tLater
    {
        bool operator()(const tEntry &a, const tEntry &b) const
        {
            return a.time > b.time || (a.time == b.time && a.sequence > b.sequence);
        }
    };

    std::vector<tEntry> m_heap;
    std::uint64_t m_nextSequence = 0;
};
