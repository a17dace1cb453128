#pragma once
// The event calendar: scheduled instance ends in ascending end time, equal end times in
// scheduling order, the order of a multimap on end time that inserts after equal keys.
//
// With many thousands in flight the walk down one big heap, a cache miss per level, is what an
// end costs. So the entries are split by time: those before a pivot time sit in a small heap
// on (end time, scheduling sequence), a strict order; the later ones wait unsorted. When the
// heap runs empty, one pass over the waiting entries moves the next window of times into it.
// Every entry in the heap is due before every waiting one, so the order is exactly that of one
// heap. A small calendar never splits. The instances belong to their activities: an activity
// that goes away takes its entries along (RemoveActivity), so an entry never outlives its
// instance.
#include <cstdint>
#include <limits>
#include <vector>

class cActInstance;
class cNodeAct;

class cEventCalendar
{
public:
    void Schedule(cActInstance *instance, double endTime);
    bool IsEmpty() const { return m_heap.empty(); }
    std::size_t Count() const { return m_heap.size() + m_later.size(); }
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
    // The heap is split once it holds this many; a refill aims at a quarter of it.
    static constexpr std::size_t kSplitSize = 1024;
    static constexpr std::size_t kWindowSize = kSplitSize / 4;
    static bool Earlier(const tEntry &a, const tEntry &b)
    {
        return a.time < b.time || (a.time == b.time && a.sequence < b.sequence);
    }
    // The same, without a branch: which child is earliest cannot be predicted.
    static bool EarlierFlat(const tEntry &a, const tEntry &b)
    {
        return (a.time < b.time) | ((a.time == b.time) & (a.sequence < b.sequence));
    }
    void SiftUp(std::size_t position);
    void SiftDown(std::size_t position);
    void MakeHeap();
    // Moves the heap's entries from about the window size on out to the waiting ones.
    void Split();
    // Keeps the heap non-empty while anything waits.
    void Refill();
    // Moves the waiting entries before the pivot into the heap; how many moved.
    std::size_t TakeBefore(double pivot);
    template <class Predicate> void RemoveIf(Predicate doomed);

    std::vector<tEntry> m_heap;
    std::vector<tEntry> m_later;
    // Entries due before it are in the heap; the others wait. Infinite until the first split.
    double m_pivot = std::numeric_limits<double>::infinity();
    // The span of times a refill moves into the heap, adapted to how many it moved.
    double m_window = 0.0;
    std::size_t m_splitAt = kSplitSize;
    std::uint64_t m_nextSequence = 0;
};
