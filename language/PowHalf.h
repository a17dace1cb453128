#pragma once
// std::pow(y, 0.5) to the last bit, mostly without calling pow: the Triangular's square root.
// Included only by the sources that draw samples; stateless, callable from any thread.
#include "language/cVectorState.h"

#include <bit>
#include <cmath>
#include <cstdint>

// s * s - y exactly, for the square root s of y between 2^-900 and 2^900: the exact value
// needs no more than 53 bits. The product is split into a double and its exact error (halves
// of 26 and 27 bits multiply without rounding, and nothing underflows here), and the double
// lies so close to y that their difference is exact, so one addition finishes. The same as one
// fused multiply-add, without a call where the processor has none.
inline double SquareLess(double s, double y)
{
    constexpr double kSplitter = 0x1p27 + 1;
    const double scaled = kSplitter * s;
    const double high = scaled - (scaled - s);
    const double low = s - high;
    const double product = s * s;
    const double error = ((high * high - product) + 2 * high * low) + low * low;
    return (product - y) + error;
}

// PowHalf past its range test: s is the square root of y, which is 0 (whose root has no
// mantissa bits, so that pow is asked) or lies from 2^-900 to 2^900.
inline double RootOrPow(double y, double s)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(s);
    constexpr std::uint64_t kMantissa = (std::uint64_t(1) << 52) - 1;
    // The exact root is s - r / (2 s), and a last place of s is 2^(exponent - 52).
    const double r = SquareLess(s, y);
    const double lastPlace = std::bit_cast<double>(bits & ~kMantissa) * 0x1p-52;
    if ((bits & kMantissa) != 0 && std::fabs(r) < 0.91 * s * lastPlace)
        return s;
    cVectorState::ClearUpper();
    return std::pow(y, 0.5);
}

// The square root is correctly rounded; pow(y, 0.5) is within 0.54 of a last place of the
// exact root. So where the exact root lies less than 0.455 of a last place from the square
// root (its other neighbour more than 0.545 away), both are the same double, and only the rest
// (a root near the midpoint of two doubles, a root that is a power of two, whose lower
// neighbour is nearer, and the far ranges) is left to pow. Inline, so that a sample calls
// nothing else.
inline double PowHalf(double y)
{
    // Zero, negative, tiny, huge and not-a-number values are left to pow.
    if (y >= 0x1p-900 && y <= 0x1p900)
        return RootOrPow(y, std::sqrt(y));
    cVectorState::ClearUpper();
    return std::pow(y, 0.5);
}
