#pragma once
// Resource types, owned by the network's resource-type table. A generic type describes bulk
// amounts; a characterized type describes individual resources with saved properties. Every
// characterized type of a model is a cResTypeCompound. The holders list does not own.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class cHomogHolder;
class cResChar;

class cResType
{
public:
    cResType(std::string name, std::string kind);
    // Unbinds the holders that are still bound to this type.
    virtual ~cResType();
    cResType(const cResType &) = delete;
    cResType &operator=(const cResType &) = delete;

    const std::string &GetName() const { return m_name; }
    const std::string &GetKind() const { return m_kind; }
    bool IsGeneric() const { return m_generic; }
    // Unique, and greater for each type made later: the order of the types in a pool.
    std::uint64_t Serial() const { return m_serial; }

    void AddHolder(cHomogHolder *holder);
    void RemoveHolder(const cHomogHolder *holder);
    // Binds every holder to the new type, then empties the list.
    void RebindHolders(cResType *newType);
    // The holders bound to this type, in no particular order.
    const std::vector<cHomogHolder *> &GetHolders() const { return m_holders; }

protected:
    cResType(std::string name, std::string kind, bool generic);

private:
    friend class cNetwork; // renames in place, keeping the table key equal to the name
    std::string m_name;
    std::string m_kind;
    std::uint64_t m_serial;
    bool m_generic = false;
    std::vector<cHomogHolder *> m_holders;
};

class cResTypeGen : public cResType
{
public:
    explicit cResTypeGen(std::string name);
};

class cResTypeChar : public cResType
{
public:
    ~cResTypeChar() override = default;

    virtual void SetSaveProps(std::vector<std::string> names);
    const std::vector<std::string> &GetSaveProps() const { return m_saveProps; }

    // The next ResNum: the counter grows by one and its new value is returned.
    std::uint32_t NextResNum() { return ++m_instanceCounter; }
    std::uint32_t GetInstanceCounter() const { return m_instanceCounter; }
    void ResetInstanceCounter() { m_instanceCounter = 0; }

    // Resources of this type registered by name (filled by INIT); not owned.
    std::map<std::string, cResChar *, std::less<>> &Instances() { return m_instances; }

protected:
    cResTypeChar(std::string name, std::string kind);

private:
    std::vector<std::string> m_saveProps;
    std::map<std::string, cResChar *, std::less<>> m_instances;
    std::uint32_t m_instanceCounter = 0;
};

class cResTypeCompound : public cResTypeChar
{
public:
    explicit cResTypeCompound(std::string name);
};
