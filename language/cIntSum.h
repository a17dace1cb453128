#pragma once
// Two int fields added or subtracted, perhaps compared with a number (the end condition
// Load.TotInst-Load.CurInst>=N): worked out at every evaluation, which costs less than a
// memo's check and the steps that follow every change. The sum is an integer, its own
// six-decimal text, and every comparison of an integer with a number asks whether it lies in
// a range (or outside it, which is a range too when the integers wrap around). Chosen by the
// memo plan once its fields are found (cMemoPlan.cpp). Benchmark: expression_bench
// (EvaluateInModel EndCondition), run_parts_bench (EndCondition); differential test:
// tests/language/fastpath_test.cpp (MemoFollowsEveryChangeOfItsOperands).
#include "language/cExpressionContext.h"

#include <cstdint>

class cIntSum
{
public:
    // The sum of *first and *second (or their difference).
    void Set(const int *first, const int *second, bool subtract)
    {
        m_first = first;
        m_second = second;
        m_subtract = subtract;
    }
    // Then compared: "sum op c" (sumFirst) or "c op sum"; false for an operation that is not
    // a comparison or a logical operator.
    bool Compare(eOperation operation, bool sumFirst, double c);

    bool IsSubtraction() const { return m_subtract; }

    // Exact, as the doubles are: the sum needs 34 bits.
    template <bool tCompared, bool tSubtract> [[gnu::always_inline]] double Evaluate() const
    {
        const std::int64_t a = *m_first;
        const std::int64_t b = *m_second;
        const std::int64_t value = tSubtract ? a - b : a + b;
        if constexpr (tCompared)
            return double(std::uint64_t(value - m_lowest) <= m_span);
        else
            return double(value);
    }

private:
    const int *m_first = nullptr;
    const int *m_second = nullptr;
    bool m_subtract = false;
    // The sums x that give 1 are those for which x - lowest, wrapped to 64 bits, is at most
    // span.
    std::int64_t m_lowest = 0;
    std::uint64_t m_span = 0;
};
