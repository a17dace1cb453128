#include "language/cStatement.h"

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
    return text;
}
