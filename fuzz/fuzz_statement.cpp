// Fuzzes the model code path: the text split into lines, the statement extraction, the word
// splitting and the PRINT/POST formatter. Checks what every caller relies on: statements
// hold no ';' and no backslash and are never blank, words are never empty.
#include "fuzzNetwork.h"

#include "engine/cException.h"
#include "language/cModelCode.h"
#include "language/cStatement.h"

#include <cstdlib>
#include <string>

namespace {

void CheckStatement(const std::string &text)
{
    if (text.find_first_of(";\\") != std::string::npos
        || text.find_first_not_of(" \t\n\v\f\r") == std::string::npos)
        std::abort();
    const cStatement statement(text);
    for (const std::string &word : statement.GetArguments())
        if (word.empty())
            std::abort();
    try {
        cStatement::Format(text);
    } catch (const cException &) { }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzNetwork().StartInput();
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (const std::string &statement : ExtractStatements(SplitLines(text)))
        CheckStatement(statement);
    return 0;
}
