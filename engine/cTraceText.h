#pragma once
// Locale-independent number texts for the trace and the results ("%.2f", "%f", "%d").
#include <bit>
#include <charconv>
#include <cstdint>
#include <string>

// The "%.2f" text exactly as to_chars writes it (the decimal value of the double rounded half
// to even), made with integer arithmetic; false for values it does not cover (not finite, or
// too large for a 64-bit count of hundredths), which take to_chars.
inline bool AppendFixed2Fast(std::string &out, double value)
{
    constexpr int kMantissaBits = 52;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = int((bits >> kMantissaBits) & 0x7ff);
    if (biased == 0x7ff || biased > 1023 + 52)
        return false;
    std::uint64_t hundredths = 0;
    if (biased != 0 || (bits << 1) != 0) {
        const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << kMantissaBits) - 1)) |
                                       (biased ? std::uint64_t(1) << kMantissaBits : 0);
        const int shift = kMantissaBits - (biased ? biased - 1023 : -1022);
        using uint128 = unsigned __int128;
        const uint128 product = uint128(mantissa) * 100u;
        if (shift <= 0) {
            hundredths = std::uint64_t(product << -shift);
        } else if (shift < 120) {
            hundredths = std::uint64_t(product >> shift);
            const uint128 remainder = product & ((uint128(1) << shift) - 1);
            const uint128 half = uint128(1) << (shift - 1);
            if (remainder > half || (remainder == half && (hundredths & 1)))
                ++hundredths;
        }
    }
    char buffer[32];
    char *end = buffer + sizeof buffer;
    char *p = end;
    *--p = char('0' + hundredths % 10);
    *--p = char('0' + hundredths / 10 % 10);
    *--p = '.';
    std::uint64_t whole = hundredths / 100;
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative)
        *--p = '-';
    out.append(p, end);
    return true;
}

inline void AppendFixed(std::string &out, double value, int precision)
{
    if (precision == 2 && AppendFixed2Fast(out, value))
        return;
    char buffer[400];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    out.append(buffer, result.ptr);
}

inline void AppendInt(std::string &out, long long value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// True when the text is a plain unsigned decimal literal (digits and one point): such an
// expression always evaluates to the same number and has no side effects.
inline bool IsPlainNumber(const std::string &text, double &value)
{
    if (text.empty())
        return false;
    int points = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return false;
    }
    if (points > 1 || text == ".")
        return false;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}
