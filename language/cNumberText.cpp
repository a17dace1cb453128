#include "language/cNumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace {

// Fixed notation of the largest double: 309 digits, sign, point and six decimals.
constexpr std::size_t kFixedBufferSize = 330;
constexpr std::size_t kShortText = 64;

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// What reading back "nan" or "-nan" gives: the default quiet NaN with the sign of the value.
double ReadBackNaN(double value)
{
    return std::copysign(std::numeric_limits<double>::quiet_NaN(), value);
}

// The integer nearest to magnitude·10^6 (half to even) through the double product. Rounding
// the exact product to a double is monotonic and keeps every half between two integers below
// 2^52 (they are doubles), so the double product lies on the same side of each half as the
// exact one, or on it: only a product that is exactly a half can round otherwise. That case,
// and products from 2^52 on, where the addition below no longer rounds to integers, are left
// to the exact computation.
bool ScaledNearby(double magnitude, double &scaled)
{
    constexpr double kIntegerUnit = 0x1p52; // from here on every double is an integer
    const double product = magnitude * 1e6;
    if (!(product < kIntegerUnit))
        return false;
    // Rounds to an integer, half to even, in the default rounding mode.
    const double nearest = (product + kIntegerUnit) - kIntegerUnit;
    if (std::fabs(product - nearest) == 0.5)
        return false;
    scaled = nearest;
    return true;
}

} // namespace

std::string cNumberText::FormatFixed6(double value)
{
    char buffer[kFixedBufferSize];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string cNumberText::FormatHalfUp(double value, char form, int precision)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    const bool general = form == 'g';
    if (general && precision < 1)
        precision = 1;
    if (value == 0.0)
        return general || precision == 0 ? std::string("0") : "0." + std::string(precision, '0');
    // Every double's exact decimal expansion has at most 767 significant digits.
    constexpr int kExactDigits = 767;
    char buffer[kExactDigits + 16];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, kExactDigits);
    const std::string_view exact(buffer, std::size_t(written.ptr - buffer));
    const std::size_t e = exact.find('e');
    std::string digits = std::string(exact.substr(0, 1)) + std::string(exact.substr(2, e - 2));
    int exponent = std::atoi(std::string(exact.substr(e + 1)).c_str());
    // The digits kept: significant ones, or those down to the last decimal.
    const int keep = general ? precision : exponent + 1 + precision;
    std::string kept;
    if (keep > 0) {
        kept = digits.substr(0, std::size_t(keep));
        kept.resize(std::size_t(keep), '0');
    }
    if (keep >= 0 && std::size_t(keep) < digits.size() && digits[std::size_t(keep)] >= '5') {
        int at = int(kept.size()) - 1;
        while (at >= 0 && kept[std::size_t(at)] == '9')
            kept[std::size_t(at--)] = '0';
        if (at >= 0) {
            ++kept[std::size_t(at)];
        } else {
            kept.insert(kept.begin(), '1');
            ++exponent;
            if (general)
                kept.pop_back();
        }
    }
    std::string text = value < 0 ? "-" : "";
    if (!general) {
        if (kept.size() <= std::size_t(precision))
            kept.insert(0, std::size_t(precision) + 1 - kept.size(), '0');
        const std::size_t whole = kept.size() - std::size_t(precision);
        text += kept.substr(0, whole);
        if (precision > 0)
            text += '.' + kept.substr(whole);
        return text;
    }
    const auto withoutZeros = [](std::string part) {
        while (!part.empty() && part.back() == '0')
            part.pop_back();
        return part;
    };
    if (exponent < -4 || exponent >= precision) {
        const std::string rest = withoutZeros(kept.substr(1));
        text += kept[0];
        if (!rest.empty())
            text += '.' + rest;
        const int magnitude = exponent < 0 ? -exponent : exponent;
        text += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10)
            text += '0';
        text += std::to_string(magnitude);
    } else if (exponent < 0) {
        text += "0." + std::string(std::size_t(-exponent - 1), '0') + withoutZeros(kept);
    } else {
        text += kept.substr(0, std::size_t(exponent) + 1);
        const std::string rest = withoutZeros(kept.substr(std::size_t(exponent) + 1));
        if (!rest.empty())
            text += '.' + rest;
    }
    return text;
}

bool cNumberText::Read(std::string_view text, double &value)
{
    char shortCopy[kShortText];
    std::string longCopy;
    const char *start = shortCopy;
    if (text.size() < sizeof shortCopy) {
        std::memcpy(shortCopy, text.data(), text.size());
        shortCopy[text.size()] = '\0';
    } else {
        longCopy.assign(text);
        start = longCopy.c_str();
    }
    char *end = nullptr;
    const double converted = strtod_l(start, &end, CLocale());
    if (end == start || end != start + text.size())
        return false;
    value = converted;
    return true;
}

// Exact: x = m·2^(e−52), so x·10^6 is the integer product m·10^6 shifted right, rounded half to
// even like "%f"; N/10^6 with N < 2^53 is then one correctly rounded division, which is what
// reading the decimal text gives. The double product finds the same integer in all but the
// closest cases (ScaledNearby). From 2^33 on, a unit in the last place exceeds 10^−6 twice
// over, so the nearest double to the rounded decimal is the value itself.
double cNumberText::Round6Exact(double value)
{
    constexpr int kExponentBias = 1023;
    constexpr int kMantissaBits = 52;
    constexpr int kIdentityExponent = 33;
    constexpr int kZeroExponent = -21; // below 2^-21 the value is under half of 10^-6
    const double magnitude = std::fabs(value);
    if (double scaled = 0.0;
        magnitude >= 0x1p-21 && magnitude < 0x1p33 && ScaledNearby(magnitude, scaled))
        return std::copysign(scaled / 1e6, value);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = int((bits >> kMantissaBits) & 0x7ff);
    if (biased == 0x7ff)
        return std::isnan(value) ? ReadBackNaN(value) : value;
    const int exponent = biased - kExponentBias;
    if (exponent >= kIdentityExponent)
        return value;
    if (exponent < kZeroExponent)
        return std::copysign(0.0, value);
    const std::uint64_t mantissa =
        (bits & ((std::uint64_t(1) << kMantissaBits) - 1)) | (std::uint64_t(1) << kMantissaBits);
    const unsigned shift = unsigned(kMantissaBits - exponent); // 20 to 73
    // An integer (a count, a comparison, a sum of counts) is its own six-decimal text.
    if (exponent >= 0 && (mantissa & ((std::uint64_t(1) << shift) - 1)) == 0)
        return value;
    using uint128 = unsigned __int128;
    const uint128 product = uint128(mantissa) * 1000000u;
    std::uint64_t scaled = std::uint64_t(product >> shift);
    const uint128 remainder = product & ((uint128(1) << shift) - 1);
    const uint128 half = uint128(1) << (shift - 1);
    if (remainder > half || (remainder == half && (scaled & 1)))
        ++scaled;
    return std::copysign(double(scaled) / 1e6, value);
}

double cNumberText::Round6ViaText(double value)
{
    double result = 0.0;
    Read(FormatFixed6(value), result);
    return result;
}
