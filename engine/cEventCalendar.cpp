#include "engine/cEventCalendar.h"

#include "engine/cActInstance.h"

#include <algorithm>

void cEventCalendar::Schedule(cActInstance *instance, double endTime)
{
    m_heap.push_back(tEntry {endTime, m_nextSequence++, instance});
    SiftUp(m_heap.size() - 1);
}

cActInstance *cEventCalendar::PopFirst()
{
    cActInstance *first = m_heap.front().instance;
    m_heap.front() = m_heap.back();
    m_heap.pop_back();
    if (!m_heap.empty())
        SiftDown(0);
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
        const std::size_t lastChild = std::min(firstChild + kArity, size);
        std::size_t best = firstChild;
        for (std::size_t child = firstChild + 1; child < lastChild; ++child)
            if (Earlier(m_heap[child], m_heap[best]))
                best = child;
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

template <class Predicate> void cEventCalendar::RemoveIf(Predicate doomed)
{
    const auto removed = std::remove_if(m_heap.begin(), m_heap.end(),
        [&](const tEntry &entry) { return doomed(*entry.instance); });
    if (removed == m_heap.end())
        return;
    m_heap.erase(removed, m_heap.end());
    MakeHeap();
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
    m_nextSequence = 0;
}
