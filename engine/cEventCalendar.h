#pragma once
// The event calendar: scheduled instance ends in ascending end time, equal end times in
// scheduling order (a multimap inserts after equal keys). O(log n) insertion and removal.
#include <map>
#include <memory>

class cActInstance;

class cEventCalendar
{
public:
    void Schedule(std::shared_ptr<cActInstance> instance, double endTime)
    {
        m_entries.emplace(endTime, std::move(instance));
    }
    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }
    double FirstTime() const { return m_entries.begin()->first; }
    std::shared_ptr<cActInstance> PopFirst()
    {
        auto node = m_entries.extract(m_entries.begin());
        return std::move(node.mapped());
    }
    void Clear() { m_entries.clear(); }
    const std::multimap<double, std::shared_ptr<cActInstance>> &Entries() const
    {
        return m_entries;
    }

private:
    std::multimap<double, std::shared_ptr<cActInstance>> m_entries;
};
