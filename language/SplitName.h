#pragma once
// The texts of names as the resolver reads them: the parts of a dotted name, and the two
// standard conversions a name may pass (a number, an integer prefix). Stateless.
#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string_view>

// The parts of a dotted name; only the first three are ever looked at.
struct tNameParts
{
    std::array<std::string_view, 3> part;
    std::size_t count = 0;
};

inline tNameParts SplitName(std::string_view text)
{
    tNameParts parts;
    const char *data = text.data();
    const std::size_t size = text.size();
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        const void *dot = i < size ? std::memchr(data + i, '.', size - i) : nullptr;
        i = dot ? static_cast<std::size_t>(static_cast<const char *>(dot) - data) : size;
        if (parts.count < parts.part.size())
            parts.part[parts.count] = std::string_view(data + start, i - start);
        ++parts.count;
        if (i >= size || i + 1 == size)
            return parts; // a trailing dot adds no part
        start = i + 1;
    }
}

inline bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether the standard decimal conversion could read anything: after white space, a digit, a
// point, a sign, or the start of "inf" or "nan". Names that begin otherwise skip it.
inline bool MayBeNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i == text.size())
        return false;
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-')
        return true;
    const char lower = static_cast<char>(c | 0x20);
    if (lower != 'i' && lower != 'n')
        return false;
    const char *word = lower == 'i' ? "inf" : "nan";
    for (std::size_t k = 0; k < 3; ++k)
        if (i + k >= text.size() || (text[i + k] | 0x20) != word[k])
            return false;
    return true;
}

// The standard integer prefix conversion: leading spaces, an optional sign, decimal digits;
// out-of-range values clamp as strtol does.
inline long ReadIntegerPrefix(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    unsigned long magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (magnitude > (static_cast<unsigned long>(LONG_MAX) + 1 - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return overflow || magnitude > static_cast<unsigned long>(LONG_MAX) + 1
                   ? LONG_MIN
                   : static_cast<long>(0 - magnitude);
    return overflow || magnitude > static_cast<unsigned long>(LONG_MAX)
               ? LONG_MAX
               : static_cast<long>(magnitude);
}
