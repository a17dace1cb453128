#pragma once
// Comparison of a text with a keyword literal, for the lookups made at every evaluation: the
// length is known when compiling, so the comparison needs no library call.
#include <cstring>
#include <string_view>

template <std::size_t N> inline bool IsKeyword(std::string_view text, const char (&keyword)[N])
{
    return text.size() == N - 1 && std::memcmp(text.data(), keyword, N - 1) == 0;
}
