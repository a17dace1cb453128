#include "language/cExpression.h"

#include "language/cNameResolver.h"

#include <charconv>
#include <cstring>

cExpression::cExpression(const std::string &text, bool skipCheck, std::string_view contextName)
{
    std::string stripped = text;
    if (stripped.find('\'') != std::string::npos)
        stripped = stripped.size() <= 1 ? std::string() : stripped.substr(1, stripped.size() - 2);
    SetText(stripped, skipCheck, contextName);
}

bool cExpression::SetText(const std::string &text, bool skipCheck, std::string_view contextName)
{
    std::string old = std::move(m_text);
    m_text = text;
    if (!skipCheck) {
        try {
            Evaluate(contextName);
        } catch (...) {
            m_text = std::move(old);
            throw;
        }
    }
    return true;
}

double cExpression::Evaluate(std::string_view contextName) const
{
    const char *begin = m_text.data();
    const char *end = begin + m_text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc() && ptr == end && begin != end)
        return value;
    return ResolveName(m_text, contextName);
}
