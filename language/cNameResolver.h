#pragma once
// Resolution of an operand text to a double: named values (SAVEVALUE, VARIABLE), SimTime,
// element statistics (Activity.CurInst, Queue.CurCount ...), the resources of the current
// activity instance (Activity.Type.ResNum / Count), PredNode and nDraws in expressions owned
// by a link, and the attributes of the resource an expression is evaluated for. An unresolved
// name gives 0. No lookup inserts. May run on several threads at once (IF conditions): it only
// reads engine state.
#include "engine/cNameGeneration.h"
#include "engine/tNestedEvaluation.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class cLink;
class cNodeAct;
class cNodeQueue;
class cReleasers;
class cResType;
class cNetworkElement;

// The plain path: every rule of cNameBinding::tRules applied to the text again.
double ResolveName(std::string_view text, std::string_view contextName);

// What one operand text resolved to, kept so that its next use skips the lookups by name.
// Names are still resolved at every use in effect: a binding is valid only while the name
// generation of the network (advanced by every registration, removal, rename, link end and
// declaration) and the context name are those it was made with, and it is made only where
// the outcome depends on nothing else that can change; every other name stays plain.
// Bindings are made and replaced on the user-interface thread only; while IF conditions run
// on worker threads (tNameBindingFreeze) a valid one is read and an invalid one left alone.
class cNameBinding
{
public:
    // The rules of resolution, each with the binding it makes (cNameResolver.cpp): ResolveName
    // and Bind ask the same table in the same order.
    struct tRules;

    // The text is only looked at when the binding no longer holds or is not a field.
    [[gnu::always_inline]] double Resolve(const std::string &text, std::string_view contextName)
    {
        double value;
        if (ReadField(contextName, value))
            return value;
        return ResolveOther(text, contextName);
    }
    // The value, when the binding holds and reads a plain field: what Resolve would give, read
    // without anything else happening. False, with nothing read, otherwise.
    [[gnu::always_inline]] bool ReadField(std::string_view contextName, double &value) const
    {
        if (m_generation != cNameGeneration::Current())
            return false;
        // The common case first, its characters not compared: the very context the field
        // binding was made for, as a link passes its own name.
        if (contextName.data() == m_fieldContext && contextName.size() == m_context.size()) {
            value = m_kind == eKind::IntField ? *static_cast<const int *>(m_target)
                                              : *static_cast<const double *>(m_target);
            return true;
        }
        if (!m_contextFree && !SameShortContext(contextName))
            return false;
        if (m_kind == eKind::DoubleField)
            value = *static_cast<const double *>(m_target);
        else if (m_kind == eKind::IntField)
            value = *static_cast<const int *>(m_target);
        else
            return false;
        return true;
    }

    // The field ReadField reads without comparing characters, while the binding holds, and the
    // context it does so for (its characters where they lie, and its size); null for any other
    // binding. isInt tells an int field from a double one.
    const void *QuickField(bool &isInt, const char *&context, std::size_t &size) const
    {
        if (m_generation != cNameGeneration::Current() || m_fieldContext == &s_noContext)
            return nullptr;
        isInt = m_kind == eKind::IntField;
        context = m_fieldContext;
        size = m_context.size();
        return m_target;
    }

    // The field read for every context, while the binding holds; null for any other binding.
    // isInt tells an int field from a double one.
    const void *ContextFreeField(bool &isInt) const
    {
        if (m_generation != cNameGeneration::Current() || !m_contextFree)
            return nullptr;
        isInt = m_kind == eKind::IntField;
        return m_kind == eKind::IntField || m_kind == eKind::DoubleField ? m_target : nullptr;
    }

private:
    enum class eKind : std::uint8_t {
        Plain,
        Constant,
        SimTime,
        DoubleField,
        IntField,
        QueueStatistic,
        ActivityStatistic,
        Property,
        HeldForRelease,
        ResourceAttribute
    };

    // Without a call, so that the callers stay without a frame: a context name longer than any
    // element name is left to ResolveOther.
    // Element names are short (at most 15 bytes): compared as two words that may overlap
    // rather than byte by byte or through a call.
    [[gnu::always_inline]] bool SameShortContext(std::string_view contextName) const
    {
        const std::size_t size = contextName.size();
        if (m_context.size() != size)
            return false;
        const char *a = m_context.data();
        const char *b = contextName.data();
        if (size >= 8)
            return size <= 16 && Word<std::uint64_t>(a, b, 0) &&
                   Word<std::uint64_t>(a, b, size - 8);
        if (size >= 4)
            return Word<std::uint32_t>(a, b, 0) && Word<std::uint32_t>(a, b, size - 4);
        for (std::size_t i = 0; i < size; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    template <typename tWord> static bool Word(const char *a, const char *b, std::size_t offset)
    {
        tWord x, y;
        std::memcpy(&x, a + offset, sizeof x);
        std::memcpy(&y, b + offset, sizeof y);
        return x == y;
    }
    double ResolveOther(std::string_view text, std::string_view contextName);
    double Rebind(std::string_view text, std::string_view contextName);
    void SetFieldContext(std::string_view contextName);
    // Made from the rules that Resolve asks (tRules).
    void Bind(std::string_view text, std::string_view contextName);
    // The statistics as the queue's and the activity's eStatistic values.
    void BindQueue(const cNodeQueue &queue, std::uint8_t statistic);
    void BindActivity(const cNodeAct &activity, std::uint8_t statistic);
    double Read(std::string_view text, std::string_view contextName) const;

    // No generation is all ones: a new binding is never valid.
    std::uint64_t m_generation = ~std::uint64_t(0);
    const void *m_target = nullptr;
    eKind m_kind = eKind::Plain;
    std::uint8_t m_statistic = 0;
    // Where the keyword (Property) or the attribute name (ResourceAttribute) starts in the text.
    std::uint16_t m_partStart = 0;
    std::uint16_t m_partLength = 0;
    // What the name resolves to was settled before the context was looked at.
    bool m_contextFree = false;
    // The characters of the context a field binding holds for without a compare: any context,
    // as passed when made, for a context-free field; a link's own name, as the link passes it,
    // since while the generation holds that link is registered under that name and the name's
    // characters stay where they were. Otherwise a place no context points to.
    static inline const char s_noContext = '\0';
    const char *m_fieldContext = &s_noContext;
    // Set by Bind when the context is the link's own name, as it is passed.
    bool m_linkContext = false;
    double m_value = 0.0;
    const cResType *m_type = nullptr;
    std::string m_context;
};

// While it lives, bindings are only read: IF conditions are being evaluated on several threads.
class tNameBindingFreeze
{
public:
    tNameBindingFreeze();
    ~tNameBindingFreeze();
    tNameBindingFreeze(const tNameBindingFreeze &) = delete;
    tNameBindingFreeze &operator=(const tNameBindingFreeze &) = delete;

    static bool IsActive() { return s_freezes.load(std::memory_order_relaxed) != 0; }

private:
    static inline std::atomic<int> s_freezes{0};
};
