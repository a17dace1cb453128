#include "engine/cEventCalendar.h"

#include "engine/cActInstance.h"

#include <algorithm>
#include <cmath>

void cEventCalendar::Schedule(cActInstance *instance, double endTime)
{
    const tEntry entry {endTime, m_nextSequence++, instance};
    if (endTime < m_pivot) {
        m_heap.push_back(entry);
        SiftUp(m_heap.size() - 1);
        if (m_heap.size() >= m_splitAt)
            Split();
    } else {
        m_later.push_back(entry);
        Refill();
    }
}

cActInstance *cEventCalendar::PopFirst()
{
    cActInstance *first = m_heap.front().instance;
    m_heap.front() = m_heap.back();
    m_heap.pop_back();
    if (!m_heap.empty())
        SiftDown(0);
    else
        Refill();
    return first;
}

void cEventCalendar::SiftUp(std::size_t position)
{
    const tEntry moving = m_heap[position];
    while (position > 0) {
        const std::size_t parent = (position - 1) / kArity;
        if (!Earlier(moving, m_heap[parent]))
            break;
        m_heap[position] = m_heap[parent];
        position = parent;
    }
    m_heap[position] = moving;
}

void cEventCalendar::SiftDown(std::size_t position)
{
    const tEntry moving = m_heap[position];
    const std::size_t size = m_heap.size();
    for (;;) {
        const std::size_t firstChild = position * kArity + 1;
        if (firstChild >= size)
            break;
        std::size_t best = firstChild;
        if (firstChild + kArity <= size) {
            // Two pairs, then their winners: the same earliest child, in fewer steps.
            const tEntry *c = &m_heap[firstChild];
            const std::size_t left = EarlierFlat(c[1], c[0]) ? 1 : 0;
            const std::size_t right = EarlierFlat(c[3], c[2]) ? 3 : 2;
            best = firstChild + (EarlierFlat(c[right], c[left]) ? right : left);
        } else {
            for (std::size_t child = firstChild + 1; child < size; ++child)
                best = EarlierFlat(m_heap[child], m_heap[best]) ? child : best;
        }
        if (!Earlier(m_heap[best], moving))
            break;
        m_heap[position] = m_heap[best];
        position = best;
    }
    m_heap[position] = moving;
}

void cEventCalendar::MakeHeap()
{
    for (std::size_t i = m_heap.size() / kArity + 1; i-- > 0;)
        if (i < m_heap.size())
            SiftDown(i);
}

void cEventCalendar::Split()
{
    std::vector<double> times;
    times.reserve(m_heap.size());
    for (const tEntry &entry : m_heap)
        times.push_back(entry.time);
    auto nth = times.begin() + std::ptrdiff_t(kWindowSize);
    std::nth_element(times.begin(), nth, times.end());
    const double pivot = *nth;
    const double earliest = m_heap.front().time;
    // Mostly one time: nothing to split off now; try again when the heap has doubled.
    if (!(pivot > earliest) || std::isinf(pivot)) {
        m_splitAt = m_heap.size() * 2;
        return;
    }
    m_splitAt = kSplitSize;
    m_pivot = pivot;
    m_window = pivot - earliest;
    const auto later = std::partition(m_heap.begin(), m_heap.end(),
        [pivot](const tEntry &entry) { return entry.time < pivot; });
    m_later.insert(m_later.end(), later, m_heap.end());
    m_heap.erase(later, m_heap.end());
    MakeHeap();
}

std::size_t cEventCalendar::TakeBefore(double pivot)
{
    // The ones that stay go to the front, so the ones taken come off the back without moving
    // the rest.
    const auto taken = std::partition(m_later.begin(), m_later.end(),
        [pivot](const tEntry &entry) { return !(entry.time < pivot); });
    const std::size_t moved = std::size_t(m_later.end() - taken);
    m_heap.insert(m_heap.end(), taken, m_later.end());
    m_later.erase(taken, m_later.end());
    return moved;
}

void cEventCalendar::Refill()
{
    if (!m_heap.empty() || m_later.empty())
        return;
    // The next window first; past a gap in the times, the window from the earliest waiting.
    std::size_t moved = TakeBefore(m_pivot + m_window);
    if (moved != 0) {
        m_pivot = m_pivot + m_window;
    } else {
        double earliest = m_later.front().time;
        for (const tEntry &entry : m_later)
            earliest = std::min(earliest, entry.time);
        double pivot = earliest + m_window;
        if (!(pivot > earliest)) // a window too small to count at this time, or an infinite time
            pivot = std::nextafter(earliest, std::numeric_limits<double>::infinity());
        if (std::isinf(earliest)) {
            // Only infinite times wait: they all go, and later ones join them in order.
            moved = m_later.size();
            m_heap.insert(m_heap.end(), m_later.begin(), m_later.end());
            m_later.clear();
            m_pivot = earliest;
        } else {
            moved = TakeBefore(pivot);
            m_pivot = pivot;
        }
    }
    // Aim the next window at about the size the heap is meant to have.
    if (moved > 2 * kWindowSize)
        m_window = m_window / 2;
    else if (moved < kWindowSize / 2)
        m_window = m_window * 2;
    MakeHeap();
}

template <class Predicate> void cEventCalendar::RemoveIf(Predicate doomed)
{
    const auto removeFrom = [&](std::vector<tEntry> &entries) {
        const auto removed = std::remove_if(entries.begin(), entries.end(),
            [&](const tEntry &entry) { return doomed(*entry.instance); });
        const bool any = removed != entries.end();
        entries.erase(removed, entries.end());
        return any;
    };
    if (removeFrom(m_heap))
        MakeHeap();
    removeFrom(m_later);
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
    m_later.clear();
    m_pivot = std::numeric_limits<double>::infinity();
    m_window = 0.0;
    m_splitAt = kSplitSize;
    m_nextSequence = 0;
}
