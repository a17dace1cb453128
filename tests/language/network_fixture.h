#pragma once
// Networks built in code for the language tests: the element builders of the engine tests,
// plus statement execution, error capture and whole run commands through RunModel.
#include "engine/engine_fixture.h"
#include "language/cModelCode.h"
#include "language/cResults.h"
#include "language/cRunCommand.h"
#include "language/cStatement.h"

#include <string>
#include <vector>

class LanguageTest : public EngineTest
{
protected:
    static bool Exec(const std::string &text) { return cStatement(text).Execute(); }

    // The exception that the statement throws; a default one (code 0) when it throws none.
    static cException ErrorOf(const std::string &text)
    {
        try {
            Exec(text);
        } catch (const cException &e) {
            return e;
        }
        ADD_FAILURE() << "no exception from: " << text;
        return {};
    }

    void Parse(const std::string &code, bool declarationsOnly = false)
    {
        net.ParseCode(SplitLines(code), declarationsOnly);
    }

    // A run command as the window makes it, with the given model code.
    void Run(const std::string &code, const tRunOptions &options = {})
    {
        RunModel(net, remoteLines, code, options);
    }

    std::vector<std::string> remoteLines;
};
