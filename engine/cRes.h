#pragma once
// Resources. A resource is owned by whatever holds it at the moment (a queue's content, a
// pool, an activity instance, a compound, a receiver during Receive); ownership moves as a
// unique_ptr. Generic resources move as amounts: a draw makes a new cResGen, and so does a
// release, unless it takes the giver's whole entry, which then leaves carrying the amount.
#include "engine/cFreeList.h"
#include "engine/cResPool.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class cResType;
class cResTypeChar;
class cResTypeCompound;
class cNodeQueue;
class cRes;

using tResPtr = std::unique_ptr<cRes>;
using tResList = std::vector<tResPtr, tSmallPoolAllocator<tResPtr>>;
// The pool layout: one entry per generic type, one per characterized resource.
using tResPool = cResPool;

// What a draw hands its Combi: a generic draw its one amount, held without a list (a list of
// one would be made and freed at every draw); a characterized draw the resources in draw order.
class cDrawn
{
public:
    cDrawn() = default;
    explicit cDrawn(tResPtr amount);
    explicit cDrawn(tResList resources);

    bool empty() const;
    std::size_t size() const;
    // The one generic amount, or null.
    tResPtr &Amount() { return m_amount; }
    tResList &Resources() { return m_resources; }
    // The draw as one list, the amount as its only entry.
    operator tResList() &&;

private:
    tResPtr m_amount;
    tResList m_resources;
};

class cRes
{
public:
    explicit cRes(cResType *type)
        : m_type(type)
    { }
    virtual ~cRes() = default;
    cRes(const cRes &) = delete;
    cRes &operator=(const cRes &) = delete;

    cResType *GetType() const { return m_type; }
    virtual double GetAmount() const = 0;
    virtual bool IsCharacterized() const { return false; }

private:
    cResType *m_type = nullptr;
};

// Draws and releases make and drop one at every step: recycled, not freed. Final, so that
// the amount operations on a known cResGen are plain calls.
class cResGen final
    : public cRes
    , public tRecycled<cResGen>
{
public:
    cResGen(cResType *type, double amount)
        : cRes(type)
        , m_amount(amount)
    { }

    virtual void AddAmount(double x);
    virtual void Add(const cResGen &other);
    // Takes x, or everything when x exceeds the amount; returns the new amount.
    virtual double TakeAmount(double x);
    virtual void Take(const cResGen &other);

    double GetAmount() const override { return m_amount; }
    // A generic amount has no identity: a pool's entry may leave carrying another amount.
    void SetAmount(double x) { m_amount = x; }

private:
    double m_amount = 0.0;
};

class cResChar : public cRes
{
public:
    // Numbers the resource from the type's counter, born now, saved properties at 0.
    explicit cResChar(cResTypeChar *type);
    // Leaves the registration tables that still name it.
    ~cResChar() override;

    // TimeIn, ResNum, BirthTime, then the saved properties; false when not found.
    virtual bool GetAttribute(std::string_view name, double &value) const;
    // Sets a saved property that the resource has; the built-in attributes are read-only.
    bool SetAttribute(std::string_view name, double value);

    double GetAmount() const override { return 1.0; }
    bool IsCharacterized() const override { return true; }
    virtual bool IsCompound() const { return false; }

    const std::string &GetName() const { return m_name; }
    const std::map<std::string, double, std::less<>> &GetSavedProperties() const
    {
        return m_savedProperties;
    }
    cNodeQueue *GetHoldingQueue() const { return m_holdingQueue; }
    void SetHoldingQueue(cNodeQueue *queue) { m_holdingQueue = queue; }

    std::uint32_t ResNum = 0;
    double BirthTime = 0.0;
    double TimeIn = 0.0;

private:
    std::string m_name;
    std::map<std::string, double, std::less<>> m_savedProperties;
    cNodeQueue *m_holdingQueue = nullptr;
};

class cResCompound : public cResChar
{
public:
    explicit cResCompound(cResTypeCompound *type);

    bool IsCompound() const override { return true; }
    // The resources packed into the compound; owned by it.
    tResPool &Components() { return m_components; }
    const tResPool &Components() const { return m_components; }

private:
    tResPool m_components;
};
