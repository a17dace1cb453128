#pragma once
// The pool of resources that an activity or an auxiliary node gathers and releases. The pool
// owns its entries; a generic type has at most one entry, whose amount grows on each add.
#include "engine/cRes.h"
#include "engine/cResType.h"

#include <vector>

class cReleasers
{
public:
    cReleasers() = default;
    virtual ~cReleasers() = default;
    cReleasers(const cReleasers &) = delete;
    cReleasers &operator=(const cReleasers &) = delete;

    // Gives up r (generic: by amount; characterized: that very object, whose ownership passes
    // to the caller). False when the pool has no entry of r's type.
    virtual bool RemoveResource(cRes *r);

    // The generic release of amount: the pool gives it up as RemoveResource of a new cResGen of
    // that amount would, and the cResGen carrying it is returned. An amount that takes the
    // whole entry takes the entry itself: no amount has an identity, so nothing tells the two
    // apart. Every override of RemoveResource behaves as the pool's for a generic amount.
    tResPtr GiveAmount(cResType *type, double amount);

    // Generic first resource: only it is taken (merged into the entry of its type); otherwise
    // every resource of the list becomes its own entry, in list order.
    void AddResources(tResList &&resources);
    // Takes r, or only its amount when merged (the caller drops what is left). Inline: every
    // start of a Normal receives this way.
    void AddResource(tResPtr &&r)
    {
        if (IsGenericEntry(*r))
            AddGeneric(r);
        else
            m_pool.emplace(r->GetType(), std::move(r));
    }
    // Pools move by reference: no empty husk to destroy at every event.
    void AddPool(tResPool &&resources);
    // The entries of the type, in pool order; not owned by the caller.
    std::vector<cRes *> GetResources(const cResType *type) const;
    // Amount of a generic type, number of resources of a characterized one, 0 without entry.
    double CountOf(const cResType *type) const;
    const cRes *FirstOf(const cResType *type) const;
    // Moves every entry out, and the pool's room with them, leaving the pool empty. Inline: a
    // start takes its pool this way at every event.
    tResPool TakeAll()
    {
        tResPool taken; // returned in place: one swap, no vector moved twice
        taken.swap(m_pool);
        return taken;
    }
    // The generic release of amount into the empty pool of `to`, when it takes this pool's only
    // entry whole: the entry goes over with this pool's storage and carries the amount, which
    // leaves both pools as GiveAmount and the add into `to` would. False, with nothing changed,
    // otherwise.
    bool HandOverWhole(cReleasers &to, const cResType *type, double amount)
    {
        if (m_pool.size() != 1 || !to.m_pool.empty())
            return false;
        auto &entry = *m_pool.begin();
        if (entry.first != type)
            return false;
        auto &amountHeld = static_cast<cResGen &>(*entry.second);
        if (amount < amountHeld.GetAmount())
            return false;
        amountHeld.SetAmount(amount);
        m_pool.swap(to.m_pool);
        return true;
    }
    // Exchanges the whole pool with another; no entry moves.
    void SwapPool(tResPool &other) noexcept { m_pool.swap(other); }
    // Empties the pool; what is still in it leaves the model.
    void Clear();
    bool IsEmpty() const { return m_pool.empty(); }
    const tResPool &GetPool() const { return m_pool; }

protected:
    // The pool itself, for a start that moves it whole into its instance without a temporary.
    tResPool &PoolToStart() { return m_pool; }

private:
    static bool IsGenericEntry(const cRes &r) { return r.GetType() && r.GetType()->IsGeneric(); }
    // Merges a generic resource into the entry of its type, or makes it the entry; the common
    // case inline, the search apart.
    void AddGeneric(tResPtr &r)
    {
        if (!m_pool.TryAppend(r->GetType(), r))
            PlaceGeneric(r);
    }
    void PlaceGeneric(tResPtr &r);

    tResPool m_pool;
};
