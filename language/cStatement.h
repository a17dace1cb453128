#pragma once
// One parsed statement of the model code: its text, keyword (first word) and argument words.
// Owned by the list that holds it (initialisation list, a hook list, an IF hook); never
// changed after construction. Executed on the user-interface thread only, against the
// process-wide model.
#include <memory>
#include <string>
#include <vector>

class cStatement
{
public:
    explicit cStatement(std::string text);

    // Performs the statement; false without effect for an unknown keyword. Throws cException:
    // code 1 with the keyword's message followed by the text, or the error of an expression.
    bool Execute();

    const std::string &GetText() const { return m_text; }
    const std::string &GetKeyword() const { return m_keyword; }
    const std::vector<std::string> &GetArguments() const { return m_arguments; }

    // Whitespace word splitting with single-quote groups.
    static std::vector<std::string> SplitWords(const std::string &text);
    // The words from the index on, each followed by one space: how statement bodies and the
    // texts of PRINT and POST are put back together.
    static std::string JoinWords(const std::vector<std::string> &words, std::size_t from);
    // The formatter of PRINT and POST.
    static std::string Format(const std::string &text);

private:
    std::string m_text;
    std::string m_keyword;
    std::vector<std::string> m_arguments;
};

using tStatementList = std::vector<std::unique_ptr<cStatement>>;
