#pragma once
// The resources a pool, an instance or a compound holds: entries ordered by type, entries of
// one type in the order they came in, as a multimap would keep them. A sorted vector: pools
// hold a handful of entries and are filled, walked and emptied at every event, so contiguous
// entries beat tree nodes. Every use looks up by type or walks one type's entries, so the
// order of the types among themselves is seen nowhere. It is the order they were made in
// (cResType::Serial): a model file declares its types by name, and a Combi's links, drawn by
// name, often come in that order too, so that each draw goes last.
#include "engine/cFreeList.h"
#include "engine/cResType.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

class cRes;

class cResPool
{
public:
    struct tEntry
    {
        const cResType *first;
        std::unique_ptr<cRes> second;
    };
    using tEntries = std::vector<tEntry, tSmallPoolAllocator<tEntry>>;
    using iterator = tEntries::iterator;
    using const_iterator = tEntries::const_iterator;

private:
    static constexpr std::size_t kWalked = 16;

    static bool Before(const cResType *a, const cResType *b) { return a->Serial() < b->Serial(); }

    // The first entry whose type is not before (Upper: is after) the given one. A short pool
    // is walked: cheaper than halving a handful of entries.
    template <bool Upper, class Entries> static auto Bound(Entries &entries, const cResType *type)
    {
        if (entries.size() > kWalked) {
            const auto byType = [](const auto &a, const auto &b) {
                if constexpr (Upper)
                    return Before(a, b.first);
                else
                    return Before(a.first, b);
            };
            if constexpr (Upper)
                return std::upper_bound(entries.begin(), entries.end(), type, byType);
            else
                return std::lower_bound(entries.begin(), entries.end(), type, byType);
        }
        auto it = entries.begin();
        for (; it != entries.end(); ++it)
            if (Upper ? Before(type, it->first) : !Before(it->first, type))
                break;
        return it;
    }
    // A type's entries are contiguous, so in a short pool its first entry is the first of the
    // same address: no type's order is read.
    template <class Entries> static auto Found(Entries &entries, const cResType *type)
    {
        if (entries.size() <= kWalked) {
            auto it = entries.begin();
            while (it != entries.end() && it->first != type)
                ++it;
            return it;
        }
        auto it = Bound<false>(entries, type);
        return it != entries.end() && it->first == type ? it : entries.end();
    }

public:
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }
    void swap(cResPool &other) noexcept { m_entries.swap(other.m_entries); }

    iterator lower_bound(const cResType *type) { return Bound<false>(m_entries, type); }
    const_iterator lower_bound(const cResType *type) const { return Bound<false>(m_entries, type); }
    iterator upper_bound(const cResType *type) { return Bound<true>(m_entries, type); }
    const_iterator upper_bound(const cResType *type) const { return Bound<true>(m_entries, type); }
    std::pair<iterator, iterator> equal_range(const cResType *type)
    {
        return {lower_bound(type), upper_bound(type)};
    }
    std::pair<const_iterator, const_iterator> equal_range(const cResType *type) const
    {
        return {lower_bound(type), upper_bound(type)};
    }
    iterator find(const cResType *type) { return Found(m_entries, type); }
    const_iterator find(const cResType *type) const { return Found(m_entries, type); }
    std::size_t count(const cResType *type) const
    {
        const auto [first, last] = equal_range(type);
        return std::size_t(last - first);
    }

    // After the entries of the same type, as a multimap inserts.
    // By reference, so that emplace(r->GetType(), std::move(r)) reads r first.
    iterator emplace(const cResType *type, std::unique_ptr<cRes> &&r)
    {
        return m_entries.insert(upper_bound(type), tEntry{type, std::move(r)});
    }
    // At a place the caller found with lower_bound or upper_bound of the same type.
    iterator insert(const_iterator position, const cResType *type, std::unique_ptr<cRes> &&r)
    {
        return m_entries.insert(position, tEntry{type, std::move(r)});
    }
    iterator erase(const_iterator position) { return m_entries.erase(position); }
    // The common generic add, inline: r's type goes after every entry (or the pool is empty)
    // and there is room, so r goes last, where a multimap would put it. False, with nothing
    // changed, otherwise.
    bool TryAppend(const cResType *type, std::unique_ptr<cRes> &r)
    {
        if (m_entries.size() == m_entries.capacity())
            return false;
        if (!m_entries.empty() && !Before(m_entries.back().first, type))
            return false;
        m_entries.push_back(tEntry{type, std::move(r)});
        return true;
    }

private:
    tEntries m_entries;
};
