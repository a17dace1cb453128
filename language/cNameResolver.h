#pragma once
// Resolution of an operand text to a double: named values (SAVEVALUE, VARIABLE), SimTime,
// element statistics (Activity.CurInst, Queue.CurCount ...), the resources of the current
// activity instance (Activity.Type.ResNum / Count), PredNode and nDraws in expressions owned
// by a link, and the attributes of the resource an expression is evaluated for. An unresolved
// name gives 0. No lookup inserts. May run on several threads at once (IF conditions): it only
// reads engine state.
#include <cstdint>
#include <string>
#include <string_view>

class cLink;
class cNodeAct;
class cNodeQueue;
class cReleasers;
class cResType;
class cNetworkElement;

// The plain path: every rule applied to the text again.
double ResolveName(std::string_view text, std::string_view contextName);

// What one operand text resolved to, kept so that its next use skips the lookups by name.
// Names are still resolved at every use in effect: a binding is valid only while the name
// generation of the network (advanced by every registration, removal, rename, link end and
// declaration) and the context name are those it was made with, and it is made only where
// the outcome depends on nothing else that can change; every other name stays plain.
// Bindings are made and replaced on the user-interface thread only; while IF conditions run
// on worker threads (cNameBindingFreeze) a valid one is read and an invalid one left alone.
class cNameBinding
{
public:
    double Resolve(std::string_view text, std::string_view contextName);

    // Off: every name takes the plain path (for the tests that compare the two).
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

private:
    enum class eKind : std::uint8_t {
        Unbound, Plain, Constant, SimTime, QueueStatistic, ActivityStatistic, Property,
        HeldForRelease, DrawCount, ResourceAttribute
    };

    void Bind(std::string_view text, std::string_view contextName);
    double Read(std::string_view text, std::string_view contextName) const;

    eKind m_kind = eKind::Unbound;
    std::uint8_t m_statistic = 0;
    // Where the keyword (Property) or the attribute name (ResourceAttribute) starts in the text.
    std::uint16_t m_partStart = 0;
    std::uint16_t m_partLength = 0;
    std::uint64_t m_generation = 0;
    double m_value = 0.0;
    const void *m_target = nullptr;
    const cResType *m_type = nullptr;
    std::string m_context;
};

// While it lives, bindings are only read: IF conditions are being evaluated on several threads.
class cNameBindingFreeze
{
public:
    cNameBindingFreeze();
    ~cNameBindingFreeze();
    cNameBindingFreeze(const cNameBindingFreeze &) = delete;
    cNameBindingFreeze &operator=(const cNameBindingFreeze &) = delete;
};
