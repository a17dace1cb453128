#pragma once
// UTF-8 texts as the window's strings treat them, for the parts that read and print without Qt:
// the decoding of bytes that are no UTF-8, white space, trimming and the width a text takes.
// Stateless; callable from any thread.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

class cUtf8Text
{
public:
    // The text with every byte that starts no valid sequence (a stray or overlong byte, a
    // surrogate, a code point beyond U+10FFFF, a cut sequence) replaced by U+FFFD each, as the
    // window's decoding does. dropCutEnd leaves out a sequence cut off by the end of the text
    // instead, as a stream decoder does at the end of a file.
    static std::string Valid(std::string_view bytes, bool dropCutEnd = false);
    // Appends the code point in UTF-8.
    static void Append(std::string &text, char32_t codePoint);
    // The code point of valid UTF-8 at text[at] (which is advanced past it).
    static char32_t Next(std::string_view text, std::size_t &at);
    // Separators and the control characters of white space (tab to carriage return, U+0085).
    static bool IsSpace(char32_t codePoint);
    // Without the white space at either end.
    static std::string_view Trimmed(std::string_view text);
    // The number of UTF-16 code units of the text, which column widths count.
    static std::size_t Utf16Length(std::string_view text);
    // The text with each "%1" to "%9" replaced by the argument of that number, in one pass.
    static std::string FillIn(std::string_view text,
                              std::initializer_list<std::string_view> arguments);
};
