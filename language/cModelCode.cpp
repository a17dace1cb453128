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

// Takes the text before the first ';' out of the accumulator; false when it holds none.
bool TakeStatement(std::string &accumulator, std::vector<std::string> &statements)
{
    const std::size_t semicolon = accumulator.find(';');
    if (semicolon == std::string::npos)
        return false;
    AddStatement(statements, std::string_view(accumulator).substr(0, semicolon));
    accumulator.erase(0, semicolon + 1);
    return true;
}

} // namespace

std::vector<std::string> ExtractStatements(const std::vector<std::string> &lines)
{
    std::vector<std::string> statements;
    std::string accumulator;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        accumulator += lines[i];
        const std::size_t comment = accumulator.find('\\');
        if (comment != std::string::npos)
            accumulator.erase(comment);
        if (!TakeStatement(accumulator, statements) && i + 1 == lines.size()) {
            AddStatement(statements, accumulator);
            accumulator.clear();
        }
    }
    while (TakeStatement(accumulator, statements)) {
    }
    AddStatement(statements, accumulator);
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
