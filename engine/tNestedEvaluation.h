#pragma once
#include "engine/cException.h"

#include <string>
#include <string_view>

// Counts, on this thread, the evaluations that are inside a call that may evaluate another
// expression (a VARIABLE's, a remote value's, whatever an element answers). Only such calls
// nest evaluations, so every evaluation checks the count at its start without counting itself.
// The one guard against endless recursion (a VARIABLE that refers to itself, a remote value
// answered by itself), which would otherwise run until the stack overflows; legitimate nesting
// stays far below kLimit.
class tNestedEvaluation
{
public:
    static constexpr int kLimit = 256;

    tNestedEvaluation() { ++s_depth; }
    // Entering the VARIABLE of that name: at the limit it is named as circular (code 2) before
    // its expression would refuse the nesting.
    explicit tNestedEvaluation(std::string_view variable)
    {
        if (s_depth + 1 >= kLimit)
            FailCircular(variable);
        ++s_depth;
    }
    ~tNestedEvaluation() { --s_depth; }
    tNestedEvaluation(const tNestedEvaluation &) = delete;
    tNestedEvaluation &operator=(const tNestedEvaluation &) = delete;

    static int Depth() { return s_depth; }
    static bool AtLimit() { return s_depth >= kLimit; }

private:
    [[noreturn, gnu::cold]] static void FailCircular(std::string_view variable)
    {
        throw cException(eErrorCode::Expression,
                         "Circular VARIABLE definition: " + std::string(variable));
    }

    static inline thread_local int s_depth = 0;
};
