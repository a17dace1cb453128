// The integer "%.2f" of the trace against to_chars, which it stands in for.
#include "engine/cTraceText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Formats the same double with AppendFixed and with std::to_chars at two decimals and expects
// equal text, first for picked ties and extremes, then for 200000 pseudo-random values. The buffer
// of 400 holds the longest result: 309 digits, a sign, a point and two decimals.
std::string ViaToChars(double value)
{
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string Fast(double value)
{
    std::string text;
    AppendFixed(text, value, 2);
    return text;
}

TEST(FixedTwoDecimals, EqualsToCharsOnTiesEdgesAndRandomValues)
{
    const double cases[] = {
        0.0,
        -0.0,
        0.005,
        0.015,
        0.125,
        0.375,
        2.675,
        1.005,
        -2.5e-3,
        0.0049999999999999999,
        3.456,
        799957.78496799299,
        1e13 + 0.125,
        9007199254740991.0,
        9007199254740992.0,
        9007199254740993.0 * 2,
        4503599627370495.5,
        1e300,
        -1e300,
        5e-324,
        2.2250738585072014e-308,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    // The message shows the bit pattern, which tells apart values that print alike.
    for (double value : cases)
        EXPECT_EQ(Fast(value), ViaToChars(value)) << std::bit_cast<std::uint64_t>(value);
    // The fixed seed makes a failing value come up again on the next run.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Every exponent from tiny to beyond 2^53, and values a few hundredths apart.
        const double value =
            i % 2 ? std::bit_cast<double>(random())
                  : std::ldexp(double(random() % 1000000) + 0.5, int(random() % 80) - 40);
        ASSERT_EQ(Fast(value), ViaToChars(value)) << std::bit_cast<std::uint64_t>(value);
    }
}

} // namespace
