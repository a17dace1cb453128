#pragma once
// The word-level layout of model file lines, shared by the reader and the writer, and the
// readings of the numbers in them. Texts are UTF-8.
#include <string>
#include <string_view>
#include <vector>

class cModelFileWords
{
public:
    using tWords = std::vector<std::string>;

    // A line's words: split at every blank and semicolon, empty words dropped.
    static tWords Split(std::string_view line);
    // The value of a record: the words after the key and the name, joined with nothing.
    static std::string Value(const tWords &words);
    // A record line: the key, each further word after one blank, then ";" and a line feed.
    static std::string Record(std::string_view key, const tWords &words);
    // The general six-digit number form of positions.
    static std::string Number(double value);
    // A number word as the format has always read it: white space around it allowed, decimal
    // digits with a point and an exponent, "inf" and "nan" in any case, nothing else. Without
    // ok the result of a word that does not read is 0, or the infinity it overflows to.
    static double ToDouble(std::string_view word, bool *ok = nullptr);
    // A decimal integer word with blanks around it allowed; 0 when it does not read or fit.
    static int ToInt(std::string_view word);
};
