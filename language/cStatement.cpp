#include "language/cStatement.h"

#include <sstream>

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
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string cStatement::Format(const std::string &text)
{
    return text;
}
