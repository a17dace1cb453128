#pragma once
// An element bound to one resource type: a queue, an auxiliary node or a link. The type does
// not belong to the holder; the type keeps a list of its holders so that replacing a type can
// rebind them.
#include <cstddef>

class cResType;

class cHomogHolder
{
public:
    cHomogHolder() = default;
    virtual ~cHomogHolder();
    cHomogHolder(const cHomogHolder &) = delete;
    cHomogHolder &operator=(const cHomogHolder &) = delete;

    virtual cResType *GetResType() const;
    // The bound type without a virtual call, for the draws and releases of every event; no
    // holder answers GetResType with anything else.
    cResType *BoundResType() const { return m_resType; }
    // Binds the holder to the type and appends it to the type's holders.
    virtual void SetResType(cResType *type);

    // The bound type is being destroyed: forget it without touching the type.
    void ForgetResType(const cResType *type);

protected:
    void BindResType(cResType *type);

private:
    friend class cResType;

    cResType *m_resType = nullptr;
    // Position in the bound type's holders list, so that leaving it takes constant time.
    std::size_t m_holderIndex = 0;
};
