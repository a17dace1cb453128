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

    // Generic first resource: only it is taken (merged into the entry of its type); otherwise
    // every resource of the list becomes its own entry, in list order.
    void AddResources(tResList &&resources);
    void AddResource(tResPtr r);
    // Pools move by reference: no empty husk to destroy at every event.
    void AddPool(tResPool &&resources);
    // The entries of the type, in pool order; not owned by the caller.
    std::vector<cRes *> GetResources(const cResType *type) const;
    // Amount of a generic type, number of resources of a characterized one, 0 without entry.
    double CountOf(const cResType *type) const;
    const cRes *FirstOf(const cResType *type) const;
    // Moves every entry out, leaving the pool empty.
    tResPool TakeAll();
    // Exchanges the whole pool with another; no entry moves.
    void SwapPool(tResPool &other) noexcept { m_pool.swap(other); }
    // Empties the pool; what is still in it leaves the model.
    void Clear();
    bool IsEmpty() const { return m_pool.empty(); }
    const tResPool &GetPool() const { return m_pool; }

private:
    tResPool m_pool;
};
