#include "language/cStatement.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kWhitespace = " \t\n\v\f\r";

// Reads the next whitespace-separated word at or after pos; empty at the end of the text.
std::string_view NextWord(std::string_view text, std::size_t &pos)
{
    const std::size_t start = text.find_first_not_of(kWhitespace, pos);
    if (start == std::string_view::npos) {
        pos = text.size();
        return {};
    }
    std::size_t end = text.find_first_of(kWhitespace, start);
    if (end == std::string_view::npos)
        end = text.size();
    pos = end;
    return text.substr(start, end - start);
}

bool HasQuote(std::string_view word)
{
    return word.find('\'') != std::string_view::npos;
}

// Until the expression evaluator is wired in, an argument word is read as a plain number.
double EvaluateArgument(const std::string &word)
{
    double value = 0.0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value;
}

// Truncation toward zero, cut to 32 bits as a C cast through a wide integer would; a value that
// is not a finite number gives 0 (one rule for every "truncated to a 32-bit integer").
std::int32_t TruncateToInt32(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(wrapped)));
}

void AppendInteger(std::string &out, std::int32_t value)
{
    std::array<char, 16> buffer;
    out.append(buffer.data(), std::to_chars(buffer.begin(), buffer.end(), value).ptr);
}

// "%f": fixed notation with six decimals, in the C locale whatever the user's locale is.
void AppendFixed(std::string &out, double value)
{
    std::array<char, 400> buffer; // the longest double in fixed notation needs 317 characters
    out.append(buffer.data(),
               std::to_chars(buffer.begin(), buffer.end(), value, std::chars_format::fixed, 6).ptr);
}

// Splits a PRINT or POST text into the format between the first two double quotes and the
// words after the closing quote.
std::pair<std::string, std::vector<std::string>> SplitFormat(const std::string &text)
{
    const std::size_t open = text.find('"');
    const std::size_t start = open == std::string::npos ? 0 : open + 1;
    const std::size_t close = text.find('"', start);
    if (close == std::string::npos)
        return {text.substr(start), {}};
    return {text.substr(start, close - start), cStatement::SplitWords(text.substr(close + 1))};
}

} // namespace

cStatement::cStatement(std::string text) : m_text(std::move(text))
{
    auto words = SplitWords(m_text);
    if (!words.empty()) {
        m_keyword = words.front();
        m_arguments.assign(words.begin() + 1, words.end());
    }
}

bool cStatement::Execute()
{
    return false;
}

std::vector<std::string> cStatement::SplitWords(const std::string &text)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    for (auto word = NextWord(text, pos); !word.empty(); word = NextWord(text, pos)) {
        std::string grouped(word);
        // A quote opens a group even when the same word closes it again ('x' swallows on).
        if (HasQuote(word)) {
            for (auto more = NextWord(text, pos); !more.empty(); more = NextWord(text, pos)) {
                grouped += ' ';
                grouped += more;
                if (HasQuote(more))
                    break;
            }
        }
        words.push_back(std::move(grouped));
    }
    return words;
}

std::string cStatement::Format(const std::string &text)
{
    const auto [format, words] = SplitFormat(text);
    std::string out;
    auto word = words.begin();
    std::size_t from = 0;
    for (std::size_t percent; (percent = format.find('%', from)) != std::string::npos;) {
        out.append(format, from, percent - from);
        const char conversion = percent + 1 < format.size() ? format[percent + 1] : '\0';
        from = std::min(percent + 2, format.size());
        if (conversion != 'd' && conversion != 'f') {
            // Not a placeholder: the percent sign and its character stay as written, no word.
            out.append(format, percent, from - percent);
            continue;
        }
        if (word == words.end())
            continue; // a placeholder without a word left stands for nothing
        const double value = EvaluateArgument(*word++);
        if (conversion == 'd')
            AppendInteger(out, TruncateToInt32(value));
        else
            AppendFixed(out, value);
    }
    out.append(format, from);
    return out;
}
