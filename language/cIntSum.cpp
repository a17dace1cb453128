#include "language/cIntSum.h"

#include <algorithm>
#include <cmath>

// The integers x for which "x op c" (or "c op x") gives 1: those from lowest to highest, or,
// when outside, all others. A sum lies within 2^32 of 0, so the ends are cut to 2^33 either
// side, and a range with nothing in it becomes the one sum 2^33.
bool cIntSum::Compare(eOperation operation, bool sumFirst, double c)
{
    constexpr double kInfinity = HUGE_VAL;
    static constexpr double kBeyond = 0x1p33;
    // c op x is x op' c, op' the mirrored comparison.
    if (!sumFirst) {
        switch (operation) {
        case eOperation::Less: operation = eOperation::Greater; break;
        case eOperation::Greater: operation = eOperation::Less; break;
        case eOperation::LessEqual: operation = eOperation::GreaterEqual; break;
        case eOperation::GreaterEqual: operation = eOperation::LessEqual; break;
        default: break;
        }
    }
    const auto between = [this](double lowest, double highest, bool outside) {
        lowest = std::clamp(lowest, -kBeyond, kBeyond);
        highest = std::clamp(highest, -kBeyond, kBeyond);
        if (lowest > highest)
            lowest = highest = kBeyond;
        m_lowest = std::int64_t(lowest);
        m_span = std::uint64_t(std::int64_t(highest) - m_lowest);
        // All others: from the one after highest round to the one before lowest.
        if (outside) {
            m_lowest = std::int64_t(highest) + 1;
            m_span = ~m_span - 1;
        }
        return true;
    };
    const auto none = [&between] { return between(kInfinity, -kInfinity, false); };
    const auto all = [&between] { return between(-kInfinity, kInfinity, false); };
    // Not a number compares false, and is not 0.
    const bool unordered = std::isnan(c);
    const auto ordered = [&](double lowest, double highest) {
        return unordered ? none() : between(lowest, highest, false);
    };
    switch (operation) {
    case eOperation::Equal:
    case eOperation::NotEqual: {
        const bool equal = operation == eOperation::Equal;
        if (unordered || std::floor(c) != c)
            return equal ? none() : all();
        return between(c, c, !equal);
    }
    case eOperation::GreaterEqual: return ordered(std::ceil(c), kInfinity);
    case eOperation::Greater: return ordered(std::floor(c) + 1, kInfinity);
    case eOperation::LessEqual: return ordered(-kInfinity, std::floor(c));
    case eOperation::Less: return ordered(-kInfinity, std::ceil(c) - 1);
    case eOperation::And: return c != 0 ? between(0, 0, true) : none();
    case eOperation::Or: return c != 0 ? all() : between(0, 0, true);
    default: return false;
    }
}
