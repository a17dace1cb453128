/*
 * Cuts model file lines into words, joins words back into record lines, and converts the numbers
 * among them. Record and Split undo each other only while no word is empty or holds a blank or
 * semicolon, since Split drops the one and cuts at the other. The number readers check the whole
 * word, so trailing characters make it unreadable instead of being ignored. Nothing is kept
 * between calls.
 */
#include "modelfile/cModelFileWords.h"

#include "language/cNumberText.h"
#include "language/cUtf8Text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Only text is folded; lower must already be in lower case. The cast matters because std::tolower
// is undefined for negative char values, which UTF-8 bytes can be.
bool equalsFolded(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i])
            return false;
    return true;
}

// Whether the text is a sign, digits with at most one point and an exponent; nonZero tells
// whether a digit before the exponent is not 0.
bool isDecimal(std::string_view text, bool &nonZero)
{
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t digits = 0;
    nonZero = false;
    for (; at < text.size() && isDigit(text[at]); ++at, ++digits)
        nonZero = nonZero || text[at] != '0';
    if (at < text.size() && text[at] == '.')
        for (++at; at < text.size() && isDigit(text[at]); ++at, ++digits)
            nonZero = nonZero || text[at] != '0';
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "-" do not.
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        if (at == start)
            return false;
    }
    return at == text.size();
}

} // namespace

cModelFileWords::tWords cModelFileWords::Split(std::string_view line)
{
    tWords words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = line.find_first_of(" ;", at);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        if (stop > at)
            words.emplace_back(line.substr(at, stop - at));
        // Steps over the separator. For "A B;" the words start at 0 and 2, then at becomes 4, the
        // line's size, and the loop ends without an empty last word.
        at = stop + 1;
    }
    return words;
}

// Blanks inside an expression are lost: "DURATION Dig 2 + 3;" gives "2+3". With fewer than three
// words the result is empty.
std::string cModelFileWords::Value(const tWords &words)
{
    std::string value;
    for (std::size_t i = 2; i < words.size(); ++i)
        value += words[i];
    return value;
}

std::string cModelFileWords::Record(std::string_view key, const tWords &words)
{
    std::string line(key);
    for (const std::string &word : words)
        line += ' ' + word;
    return line + ";\n";
}

std::string cModelFileWords::Number(double value)
{
    return cNumberText::FormatHalfUp(value, 'g', 6);
}

double cModelFileWords::ToDouble(std::string_view word, bool *ok)
{
    if (ok)
        *ok = false;
    const std::string_view text = cUtf8Text::Trimmed(word);
    const std::string_view magnitude =
        !text.empty() && (text[0] == '+' || text[0] == '-') ? text.substr(1) : text;
    const bool negative = !text.empty() && text[0] == '-';
    double value = 0.0;
    // The sign is taken off for "inf" only; "-nan" matches neither name, fails isDecimal and does
    // not read.
    if (equalsFolded(magnitude, "inf")) {
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
    } else if (equalsFolded(text, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
    } else {
        bool nonZero = false;
        if (!isDecimal(text, nonZero) || !cNumberText::Read(text, value))
            return 0.0;
        // Beyond the largest double, or a non-zero value below the smallest one, does not read.
        if (std::isinf(value) || (value == 0.0 && nonZero))
            return std::isinf(value) ? value : 0.0;
    }
    if (ok)
        *ok = true;
    return value;
}

int cModelFileWords::ToInt(std::string_view word)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!word.empty() && blank(word.front()))
        word.remove_prefix(1);
    while (!word.empty() && blank(word.back()))
        word.remove_suffix(1);
    // std::from_chars takes a minus but no plus, so the plus is removed here. Without the second
    // test "+-5" would read as -5.
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
        if (!word.empty() && word.front() == '-')
            return 0;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || end != word.data() + word.size())
        return 0;
    return value;
}
