#pragma once
// The pool of resources that an activity or an auxiliary node gathers and releases. The pool
// owns its entries; a generic type has at most one entry, whose amount grows on each add.
#include "engine/cRes.h"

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
    // Takes r, or only its amount when merged (the caller drops what is left).
    void AddResource(tResPtr &&r);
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
    // Exchanges the whole pool with another; no entry moves.
    void SwapPool(tResPool &other) noexcept { m_pool.swap(other); }
    // Empties the pool; what is still in it leaves the model.
    void Clear();
    bool IsEmpty() const { return m_pool.empty(); }
    const tResPool &GetPool() const { return m_pool; }

private:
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
