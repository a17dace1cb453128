#include "engine/cEventCalendar.h"

#include <algorithm>

void cEventCalendar::Schedule(std::shared_ptr<cActInstance> instance, double endTime)
{
    m_heap.push_back(tEntry {endTime, m_nextSequence++, std::move(instance)});
    std::push_heap(m_heap.begin(), m_heap.end(), tLater());
}

std::shared_ptr<cActInstance> cEventCalendar::PopFirst()
{
    std::pop_heap(m_heap.begin(), m_heap.end(), tLater());
    std::shared_ptr<cActInstance> first = std::move(m_heap.back().instance);
    m_heap.pop_back();
    return first;
}

void cEventCalendar::Clear()
{
    m_heap.clear();
    m_nextSequence = 0;
}
