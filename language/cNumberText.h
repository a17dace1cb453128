#pragma once
// Number texts of the language, independent of the user's locale: the "%f" form that every
// intermediate result passes through, the standard decimal reading of an operand text, and a
// fast rounding that gives exactly the double that the "%f" text reads back as.
// Stateless; callable from any thread.
#include <string>
#include <string_view>

class cNumberText
{
public:
    // The "%f" text of the C locale: fixed notation, six decimals; "inf", "-inf", "nan", "-nan"
    // for values that are not finite.
    static std::string FormatFixed6(double value);

    // Standard decimal conversion in the C locale (leading white space, a sign, decimal or
    // hexadecimal digits, an exponent, "inf", "nan"). True only when at least one character is
    // consumed and the conversion consumes the whole text.
    static bool Read(std::string_view text, double &value);

    // The double that reading back FormatFixed6(value) gives, computed without text.
    static double Round6(double value);
    // The same through the text form; the reference for Round6.
    static double Round6ViaText(double value);
};
