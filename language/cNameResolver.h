#pragma once
// Resolution of an operand text to a double: named values (SAVEVALUE, VARIABLE), SimTime,
// element statistics (Activity.CurInst, Queue.CurCount ...), the resources of the current
// activity instance (Activity.Type.ResNum / Count), PredNode and nDraws in expressions owned
// by a link, and the attributes of the resource an expression is evaluated for. An unresolved
// name gives 0. No lookup inserts. May run on several threads at once (IF conditions): it only
// reads engine state.
#include "engine/cNameGeneration.h"

#include <atomic>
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
    // The text is only looked at when the binding no longer holds or is not a field.
    double Resolve(const std::string &text, std::string_view contextName)
    {
        if (m_generation == cNameGeneration::Current() && SameContext(contextName)) {
            if (m_kind == eKind::DoubleField)
                return *static_cast<const double *>(m_target);
            if (m_kind == eKind::IntField)
                return *static_cast<const int *>(m_target);
            return Read(text, contextName);
        }
        return Rebind(text, contextName);
    }

    // Off: every name takes the plain path (for the tests that compare the two). Switching
    // makes every binding stale, so that the check above need not ask.
    static void SetEnabled(bool enabled)
    {
        s_enabled = enabled;
        cNameGeneration::Advance();
    }
    static bool IsEnabled() { return s_enabled; }

private:
    enum class eKind : std::uint8_t {
        Plain, Constant, SimTime, DoubleField, IntField, QueueStatistic, ActivityStatistic,
        Property, HeldForRelease, DrawCount, ResourceAttribute
    };

    // Element names are short: compared in place rather than through a call.
    bool SameContext(std::string_view contextName) const
    {
        const std::size_t size = contextName.size();
        if (m_context.size() != size)
            return false;
        const char *a = m_context.data();
        const char *b = contextName.data();
        for (std::size_t i = 0; i < size; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    double Rebind(std::string_view text, std::string_view contextName);
    void Bind(std::string_view text, std::string_view contextName);
    // The statistics as the queue's and the activity's eStatistic values.
    void BindQueue(const cNodeQueue &queue, std::uint8_t statistic);
    void BindActivity(const cNodeAct &activity, std::uint8_t statistic);
    double Read(std::string_view text, std::string_view contextName) const;

    static inline std::atomic<bool> s_enabled{true};

    // No generation is all ones: a new binding is never valid.
    std::uint64_t m_generation = ~std::uint64_t(0);
    const void *m_target = nullptr;
    eKind m_kind = eKind::Plain;
    std::uint8_t m_statistic = 0;
    // Where the keyword (Property) or the attribute name (ResourceAttribute) starts in the text.
    std::uint16_t m_partStart = 0;
    std::uint16_t m_partLength = 0;
    double m_value = 0.0;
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
