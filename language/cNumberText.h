#pragma once
// Number texts of the language, independent of the user's locale: the "%f" form that every
// intermediate result passes through, the standard decimal reading of an operand text, and a
// fast rounding that gives exactly the double that the "%f" text reads back as.
// Stateless; callable from any thread.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

class cNumberText
{
public:
    // The "%f" text of the C locale: fixed notation, six decimals; "inf", "-inf", "nan", "-nan"
    // for values that are not finite.
    static std::string FormatFixed6(double value);
    // The number forms of the results tables and the model files: 'g' (so many significant
    // digits, trailing zeros dropped) or 'f' (so many decimals), of the exact decimal value
    // rounded half away from zero (where "%g" and "%f" round half to even), a zero without
    // its sign, "nan" for either NaN, "inf" and "-inf".
    static std::string FormatHalfUp(double value, char form, int precision);

    // Standard decimal conversion in the C locale (leading white space, a sign, decimal or
    // hexadecimal digits, an exponent, "inf", "nan"). True only when at least one character is
    // consumed and the conversion consumes the whole text.
    static bool Read(std::string_view text, double &value);

    // The double that reading back FormatFixed6(value) gives, computed without text. Inline for
    // integers, the usual result of counts and comparisons: they are their own text.
    static double Round6(double value)
    {
        if (std::fabs(value) < 0x1p52 && double(std::int64_t(value)) == value)
            return value;
        return Round6Exact(value);
    }
    // The same, inline for the positive values of ordinary size that samples give, which are
    // seldom integers: the double product settles all but products exactly on a half (see
    // Round6Exact, which this is the first step of for such values).
    static double Round6Positive(double value)
    {
        if (value >= 0x1p-21 && value < 0x1p32)
            return Round6InRange(value);
        return Round6(value);
    }
    // The same for a value known to lie in that range (from 2^-21 up to 2^32).
    static double Round6InRange(double value)
    {
        constexpr double kIntegerUnit = 0x1p52;
        // Below 2^32 the product stays below 2^52, where adding 2^52 leaves its nearest integer.
        const double product = value * 1e6;
        const double nearest = (product + kIntegerUnit) - kIntegerUnit;
        // The difference is exact and at most a half: a half is the only one not below it.
        if (std::fabs(product - nearest) < 0.5)
            return nearest / 1e6;
        return Round6(value);
    }
    // The same for any value.
    static double Round6Exact(double value);
    // The same through the text form; the reference for Round6.
    static double Round6ViaText(double value);
};
