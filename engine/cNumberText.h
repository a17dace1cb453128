#pragma once
// Locale-independent number texts for the trace and the results ("%.2f", "%f", "%d").
#include <charconv>
#include <string>

inline void AppendFixed(std::string &out, double value, int precision)
{
    char buffer[400];
    auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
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
