#include "engine/cEventCalendar.h"

#include "engine/cActInstance.h"

#include <algorithm>
#include <cmath>
#include <limits>

void cEventCalendar::Schedule(cActInstance *instance, double endTime)
{
    const std::uint64_t sequence = m_nextSequence++;
    if (!m_split || SlotOf(endTime) <= m_currentSlot) {
        if (Push(endTime, sequence, instance) >= m_splitAt)
            Split();
        return;
    }
    Place(tEntry{endTime, sequence, instance});
    Refill();
}

std::size_t cEventCalendar::Push(double time, std::uint64_t sequence, cActInstance *instance)
{
    // The new entry is held in its parts until its place is found: written whole and read
    // straight back, it would wait for its own parts' stores.
    std::size_t position = m_heap.size();
    m_heap.emplace_back();
    // The entries' stores cannot move the storage: its address is read once.
    tEntry *heap = m_heap.data();
    const std::size_t size = position + 1;
    while (position > 0) {
        const std::size_t parent = (position - 1) / kArity;
        const tEntry &above = heap[parent];
        if (!Earlier(time, sequence, above))
            break;
        heap[position] = above;
        position = parent;
    }
    heap[position] = tEntry{time, sequence, instance};
    return size;
}

cActInstance *cEventCalendar::PopFirst()
{
    cActInstance *first = m_heap.front().instance;
    const tEntry last = m_heap.back();
    m_heap.pop_back();
    if (!m_heap.empty())
        SiftDown(0, last);
    else
        Refill();
    // The next end is now known and comes after the whole of this one: its instance, written
    // long ago, can be on its way from memory meanwhile.
    if (!m_heap.empty()) {
        const char *next = reinterpret_cast<const char *>(m_heap.front().instance);
        __builtin_prefetch(next);
        __builtin_prefetch(next + 64);
    }
    return first;
}

void cEventCalendar::SiftDown(std::size_t position, const tEntry &moving)
{
    tEntry *heap = m_heap.data();
    const std::size_t size = m_heap.size();
    std::size_t firstChild = position * kArity + 1;
    for (; firstChild + kArity <= size; firstChild = position * kArity + 1) {
        // Two pairs, then their winners: the same earliest child, in fewer steps.
        const tEntry *c = heap + firstChild;
        const std::size_t left = EarlierFlat(c[1], c[0]) ? 1 : 0;
        const std::size_t right = EarlierFlat(c[3], c[2]) ? 3 : 2;
        const std::size_t best = firstChild + (EarlierFlat(c[right], c[left]) ? right : left);
        if (!Earlier(heap[best], moving)) {
            heap[position] = moving;
            return;
        }
        heap[position] = heap[best];
        position = best;
    }
    // One to three children, the first the earliest unless a later one is earlier still;
    // theirs lie past the end.
    if (firstChild < size) {
        const tEntry *c = heap + firstChild;
        const std::size_t children = size - firstChild;
        std::size_t best = children > 1 && EarlierFlat(c[1], c[0]) ? 1 : 0;
        if (children > 2 && EarlierFlat(c[2], c[best]))
            best = 2;
        best += firstChild;
        if (Earlier(heap[best], moving)) {
            heap[position] = heap[best];
            position = best;
        }
    }
    heap[position] = moving;
}

void cEventCalendar::MakeHeap()
{
    for (std::size_t i = m_heap.size() / kArity + 1; i-- > 0;)
        if (i < m_heap.size())
            SiftDown(i, tEntry(m_heap[i]));
}

void cEventCalendar::Place(const tEntry &entry)
{
    const double slot = SlotOf(entry.time);
    if (slot < double(m_buckets.size())) {
        tEntries &bucket = m_buckets[std::size_t(slot)];
        if (bucket.capacity() == 0 && !m_spare.empty()) {
            bucket.swap(m_spare.back());
            m_spare.pop_back();
        }
        bucket.push_back(entry);
    } else // past the last bucket, or not a number
        m_overflow.push_back(entry);
    ++m_waiting;
}

std::pair<double, double> cEventCalendar::SlotWidth(const tEntries &entries)
{
    std::vector<double> times;
    times.reserve(entries.size());
    for (const tEntry &entry : entries) // not a number counts as infinite: a strict order
        times.push_back(std::isnan(entry.time) ? std::numeric_limits<double>::infinity()
                                               : entry.time);
    auto nth = times.begin() + std::ptrdiff_t(kSlotSize);
    std::nth_element(times.begin(), nth, times.end());
    const double pivot = *nth;
    const double earliest = *std::min_element(times.begin(), nth);
    const double perSlot = 1.0 / (pivot - earliest);
    const bool usable = std::isfinite(earliest) && std::isfinite(pivot) && pivot > earliest &&
                        std::isfinite(perSlot);
    return {earliest, usable ? perSlot : 0.0};
}

void cEventCalendar::Split()
{
    // Everything goes back into one set, to be cut again with a slot width that fits it.
    for (tEntries &bucket : m_buckets) {
        m_heap.insert(m_heap.end(), bucket.begin(), bucket.end());
        bucket = tEntries{};
    }
    m_heap.insert(m_heap.end(), m_overflow.begin(), m_overflow.end());
    m_overflow.clear();
    m_waiting = 0;
    SizeBuckets(m_heap.size());
    const auto [earliest, perSlot] = SlotWidth(m_heap);
    // Mostly one time, or times no slot can count: one heap for now; try again when it has
    // doubled.
    if (perSlot == 0.0) {
        m_split = false;
        m_splitAt = m_heap.size() * 2;
        MakeHeap();
        return;
    }
    m_split = true;
    m_splitAt = kSplitSize;
    m_base = earliest;
    m_perSlot = perSlot;
    m_currentSlot = 0.0;
    const auto later = std::partition(m_heap.begin(), m_heap.end(), [this](const tEntry &entry) {
        return SlotOf(entry.time) <= 0.0;
    });
    std::for_each(later, m_heap.end(), [this](const tEntry &entry) { Place(entry); });
    m_heap.erase(later, m_heap.end());
    MakeHeap();
}

void cEventCalendar::Restart()
{
    double earliest = std::numeric_limits<double>::infinity();
    for (const tEntry &entry : m_overflow)
        if (entry.time < earliest)
            earliest = entry.time;
    if (!std::isfinite(earliest)) {
        // Only infinite (or not-a-number) times wait: one heap, as before any split.
        m_heap.swap(m_overflow);
        m_waiting = 0;
        m_split = false;
        m_splitAt = std::max(kSplitSize, m_heap.size() * 2);
        MakeHeap();
        return;
    }
    // Enough waiting to measure: the width that gives a slot its share.
    if (m_overflow.size() >= kSplitSize) {
        if (const double perSlot = SlotWidth(m_overflow).second; perSlot != 0.0)
            m_perSlot = perSlot;
    }
    m_base = earliest;
    m_currentSlot = 0.0;
    SizeBuckets(m_overflow.size() + m_heap.size());
    tEntries waiting;
    waiting.swap(m_overflow);
    m_waiting = 0;
    for (const tEntry &entry : waiting) {
        if (SlotOf(entry.time) <= 0.0)
            m_heap.push_back(entry);
        else
            Place(entry);
    }
    MakeHeap();
}

void cEventCalendar::Refill()
{
    if (!m_heap.empty() || m_waiting == 0)
        return;
    for (std::size_t k = std::size_t(m_currentSlot) + 1; k < m_buckets.size(); ++k) {
        tEntries &bucket = m_buckets[k];
        if (bucket.empty())
            continue;
        m_currentSlot = double(k);
        m_waiting -= bucket.size();
        m_heap.swap(bucket);
        // The heap's old storage serves the next bucket to fill: an idle bucket holds none.
        if (m_spare.size() < kSpares)
            m_spare.push_back(std::move(bucket));
        bucket = tEntries{};
        MakeHeap();
        return;
    }
    // The buckets are used up: only the overflow waits. The slots start again from its
    // earliest time.
    Restart();
}

void cEventCalendar::SizeBuckets(std::size_t entries)
{
    std::size_t buckets = kMinBuckets;
    while (buckets * kSlotSize < 2 * entries)
        buckets *= 2;
    if (buckets != m_buckets.size())
        m_buckets = std::vector<tEntries>(buckets);
}

template <class Predicate> void cEventCalendar::RemoveIf(Predicate doomed)
{
    const auto removeFrom = [&](tEntries &entries) {
        const auto removed =
            std::remove_if(entries.begin(), entries.end(),
                           [&](const tEntry &entry) { return doomed(*entry.instance); });
        const std::size_t count = std::size_t(entries.end() - removed);
        entries.erase(removed, entries.end());
        return count;
    };
    if (removeFrom(m_heap) != 0)
        MakeHeap();
    for (tEntries &bucket : m_buckets)
        m_waiting -= removeFrom(bucket);
    m_waiting -= removeFrom(m_overflow);
    Refill();
}

void cEventCalendar::RemoveActivity(const cNodeAct *activity)
{
    RemoveIf([activity](const cActInstance &instance) { return instance.Activity == activity; });
}

void cEventCalendar::Remove(const cActInstance *instance)
{
    RemoveIf([instance](const cActInstance &entry) { return &entry == instance; });
}

void cEventCalendar::Clear()
{
    m_heap.clear();
    m_buckets = std::vector<tEntries>(kMinBuckets);
    m_overflow = tEntries{};
    m_spare.clear();
    m_waiting = 0;
    m_split = false;
    m_base = m_perSlot = m_currentSlot = 0.0;
    m_splitAt = kSplitSize;
    m_nextSequence = 0;
}
