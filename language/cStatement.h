#pragma once
// One parsed statement of the model code: its text, keyword (first word) and argument words.
// Owned by the list that holds it (initialisation list, a hook list, an IF hook); never
// changed after construction.
#include <memory>
#include <string>
#include <vector>

class cStatement
{
public:
    explicit cStatement(std::string text);

    // Performs the statement; false without effect for an unknown keyword. Throws cException.
    bool Execute();

    const std::string &GetText() const { return m_text; }
    const std::string &GetKeyword() const { return m_keyword; }
    const std::vector<std::string> &GetArguments() const { return m_arguments; }

    // Whitespace word splitting with single-quote groups.
    static std::vector<std::string> SplitWords(const std::string &text);
    // The formatter of PRINT and POST.
    static std::string Format(const std::string &text);

private:
    std::string m_text;
    std::string m_keyword;
    std::vector<std::string> m_arguments;
};

using tStatementList = std::vector<std::unique_ptr<cStatement>>;
