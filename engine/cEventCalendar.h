#pragma once
// The event calendar: scheduled instance ends in ascending end time, equal end times in
// scheduling order, the order of a multimap on end time that inserts after equal keys.
//
// With many thousands in flight the walk down one big heap, a cache miss per level, is what an
// end costs. So the entries are split by time into slots of one width: the entries of the
// current slot sit in a small heap on (end time, scheduling sequence), a strict order; each
// later slot keeps its entries unsorted in a bucket, and entries past the last bucket wait in
// an overflow list. The buckets reach about twice as far ahead as there are entries, counted
// whenever the slots are cut afresh, so that few wait in the overflow however many are in
// flight. When the heap runs empty the next non-empty bucket becomes the heap. The
// slot of a time is a non-decreasing function of the time, so every entry in the heap is due
// before every waiting one and the order is exactly that of one heap. A small calendar never
// splits. The instances belong to their activities: an activity that goes away takes its
// entries along (RemoveActivity), so an entry never outlives its instance.
#include <cstdint>
#include <utility>
#include <vector>

class cActInstance;
class cNodeAct;

class cEventCalendar
{
public:
    void Schedule(cActInstance *instance, double endTime);
    bool IsEmpty() const { return m_heap.empty(); }
    std::size_t Count() const { return m_heap.size() + m_waiting; }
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
    using tEntries = std::vector<tEntry>;
    static constexpr std::size_t kArity = 4;
    // The heap is split once it holds this many. A slot is meant to hold about kSlotSize ends:
    // a heap that small stays in the first-level cache (measured best among 32, 64 and 256),
    // and the buckets reach far enough ahead that few ends wait in the overflow: at least
    // kMinBuckets, else a power of two with room for twice the entries counted.
    static constexpr std::size_t kSplitSize = 1024;
    static constexpr std::size_t kSlotSize = 64;
    static constexpr std::size_t kMinBuckets = 1024;
    // Emptied storage kept for buckets to fill, rather than growing each one from nothing.
    static constexpr std::size_t kSpares = 4;
    // Earlier in (end time, sequence). With the earlier sequence, an equal time is earlier
    // too: the same answer as "less, or equal with the earlier sequence" for every pair of
    // times, not-a-number included, in fewer steps.
    static bool Earlier(double time, std::uint64_t sequence, const tEntry &b)
    {
        return time < b.time || (time <= b.time && sequence < b.sequence);
    }
    static bool Earlier(const tEntry &a, const tEntry &b) { return Earlier(a.time, a.sequence, b); }
    // The same, without a branch: which child is earliest cannot be predicted.
    static bool EarlierFlat(const tEntry &a, const tEntry &b)
    {
        return (a.time < b.time) | ((a.sequence < b.sequence) & (a.time <= b.time));
    }
    // The slot of a time; an infinite or not-a-number time lands past every bucket.
    double SlotOf(double time) const { return __builtin_floor((time - m_base) * m_perSlot); }
    // Into the heap, in its place; returns the heap's new size.
    std::size_t Push(double time, std::uint64_t sequence, cActInstance *instance);
    // The entry into its place at or below the position, whose entry it replaces.
    void SiftDown(std::size_t position, const tEntry &moving);
    void MakeHeap();
    // Into the entry's bucket, or the overflow past the last one (a later slot than the
    // current one).
    void Place(const tEntry &entry);
    // The earliest time of at least kSplitSize entries, and the slots per time unit that give
    // a slot from it about kSlotSize of them; 0 when no slot width can count their times.
    static std::pair<double, double> SlotWidth(const tEntries &entries);
    // Cuts all entries into slots from the earliest on.
    void Split();
    // Slots sized from the overflow, counted from the earliest of it (the heap and the
    // buckets are empty).
    void Restart();
    // Keeps the heap non-empty while anything waits.
    void Refill();
    // As many buckets as reach twice this many entries ahead; only while all are empty.
    void SizeBuckets(std::size_t entries);
    template <class Predicate> void RemoveIf(Predicate doomed);

    tEntries m_heap;
    std::vector<tEntries> m_buckets = std::vector<tEntries>(kMinBuckets);
    tEntries m_overflow;
    std::vector<tEntries> m_spare;
    std::size_t m_waiting = 0;
    bool m_split = false;
    // Slot k holds the times t with floor((t - m_base) * m_perSlot) == k; bucket k holds the
    // waiting entries of slot k, the heap those of slots up to m_currentSlot.
    double m_base = 0.0;
    double m_perSlot = 0.0;
    double m_currentSlot = 0.0;
    std::size_t m_splitAt = kSplitSize;
    std::uint64_t m_nextSequence = 0;
};
