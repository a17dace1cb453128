#include "language/cModelCode.h"

#include <string_view>

namespace {

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

void AddStatement(std::vector<std::string> &statements, std::string_view text)
{
    if (!IsBlank(text))
        statements.emplace_back(text);
}

// The text of the lines read so far that no statement has taken yet. Taking a statement moves
// a start offset instead of erasing the front, and the search for ';' resumes where the last
// one ended, so a long line with many statements, or many lines without one, cost linear time.
class cAccumulator
{
public:
    void Append(const std::string &line)
    {
        const std::size_t appended = m_text.size();
        m_text += line;
        // Only the new text can hold a backslash: an earlier one has cut off everything after it.
        const std::size_t comment = m_text.find('\\', appended);
        if (comment != std::string::npos)
            m_text.erase(comment);
    }

    // Takes the text before the next ';'; false when there is none.
    bool Take(std::vector<std::string> &statements)
    {
        const std::size_t semicolon = m_text.find(';', m_scanned);
        if (semicolon == std::string::npos) {
            m_scanned = m_text.size();
            return false;
        }
        AddStatement(statements, std::string_view(m_text).substr(m_head, semicolon - m_head));
        m_head = m_scanned = semicolon + 1;
        if (m_head > m_text.size() / 2)
            Compact();
        return true;
    }

    // Everything left is one statement.
    void TakeRest(std::vector<std::string> &statements)
    {
        AddStatement(statements, std::string_view(m_text).substr(m_head));
        m_text.clear();
        m_head = m_scanned = 0;
    }

private:
    void Compact()
    {
        m_text.erase(0, m_head);
        m_scanned -= m_head;
        m_head = 0;
    }

    std::string m_text;
    std::size_t m_head = 0;    // start of the text not taken yet
    std::size_t m_scanned = 0; // no ';' between m_head and here
};

} // namespace

std::vector<std::string> ExtractStatements(const std::vector<std::string> &lines)
{
    std::vector<std::string> statements;
    cAccumulator accumulator;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        accumulator.Append(lines[i]);
        if (!accumulator.Take(statements) && i + 1 == lines.size())
            accumulator.TakeRest(statements);
    }
    while (accumulator.Take(statements)) {
    }
    accumulator.TakeRest(statements);
    return statements;
}

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}
