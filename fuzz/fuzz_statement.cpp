// Fuzzes the model code: the text split into lines, the statement extraction, the word
// splitting and the PRINT/POST formatter, then the code applied as the code dialog applies it
// (declarations only) and run as the Run button runs it. An input may fail only with
// cException. Checks what every caller relies on: statements hold no ';' and no backslash and
// are never blank, words are never empty.
#include "fuzzNetwork.h"

#include "engine/cException.h"
#include "language/cModelCode.h"
#include "language/cRunCommand.h"
#include "language/cStatement.h"

#include <cstdlib>
#include <string>

namespace {

void CheckStatement(const std::string &text)
{
    if (text.find_first_of(";\\") != std::string::npos ||
        text.find_first_not_of(" \t\n\v\f\r") == std::string::npos)
        std::abort();
    const cStatement statement(text);
    for (const std::string &word : statement.GetArguments())
        if (word.empty())
            std::abort();
    try {
        cStatement::Format(text);
    } catch (const cException &) { }
}

// As the code dialog does when it closes.
void ApplyDeclarations(cNetwork &network, const std::vector<std::string> &lines)
{
    try {
        network.ParseCode(lines, true);
        network.RunInitStatements();
    } catch (const cException &) { }
    network.InitStatements().clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    cFuzzNetwork &network = FuzzNetwork();
    network.StartInput();
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> lines = SplitLines(text);
    for (const std::string &statement : ExtractStatements(lines))
        CheckStatement(statement);
    ApplyDeclarations(network, lines);
    std::vector<std::string> remoteLines;
    try {
        RunModel(network, remoteLines, text);
    } catch (const cException &) { }
    return 0;
}
