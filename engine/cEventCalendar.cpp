#include "engine/cEventCalendar.h"

#include "engine/cActInstance.h"

#include <algorithm>

void cEventCalendar::Schedule(cActInstance *instance, double endTime)
{
    m_heap.push_back(tEntry {endTime, m_nextSequence++, instance});
    std::push_heap(m_heap.begin(), m_heap.end(), tLater());
}

cActInstance *cEventCalendar::PopFirst()
{
    std::pop_heap(m_heap.begin(), m_heap.end(), tLater());
    cActInstance *first = m_heap.back().instance;
    m_heap.pop_back();
    return first;
}

template <class Predicate> void cEventCalendar::RemoveIf(Predicate doomed)
{
    const auto removed = std::remove_if(m_heap.begin(), m_heap.end(), doomed);
    if (removed == m_heap.end())
        return;
    m_heap.erase(removed, m_heap.end());
    std::make_heap(m_heap.begin(), m_heap.end(), tLater());
}

void cEventCalendar::RemoveActivity(const cNodeAct *activity)
{
    RemoveIf([activity](const tEntry &entry) { return entry.instance->Activity == activity; });
}

void cEventCalendar::Remove(const cActInstance *instance)
{
    RemoveIf([instance](const tEntry &entry) { return entry.instance == instance; });
}

void cEventCalendar::Clear()
{
    m_heap.clear();
    m_nextSequence = 0;
}
