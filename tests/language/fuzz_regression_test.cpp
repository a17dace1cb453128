// Replays the model code inputs that once crashed, hung or exhausted memory (stored under
// regressions/, one file each) through the path the statement fuzzer takes: the code applied
// as the code dialog applies it, then run as the Run button runs it, on the fuzzer's model.
// The first line of each file says how the run must end: "\ expect: " and the first line of
// the error's message, or "nothing".
#include "fuzz/fuzzNetwork.h"

#include "engine/cException.h"
#include "language/cModelCode.h"
#include "language/cRunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path kRegressions =
    std::filesystem::path(__FILE__).parent_path() / "regressions";

std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Expectation(const std::string &code)
{
    const std::string prefix = "\\ expect: ";
    return code.rfind(prefix, 0) == 0 ? code.substr(prefix.size(), code.find('\n') - prefix.size())
                                      : std::string("(no expectation line)");
}

// How the run of the code ends: "nothing", or the first line of the error's message.
std::string Outcome(cFuzzNetwork &network, const std::string &code)
{
    const std::vector<std::string> lines = SplitLines(code);
    try {
        network.ParseCode(lines, true);
        network.RunInitStatements();
        network.InitStatements().clear();
        std::vector<std::string> remoteLines;
        RunModel(network, remoteLines, code);
    } catch (const cException &e) {
        return e.GetMessage().substr(0, e.GetMessage().find('\n'));
    }
    return "nothing";
}

TEST(FuzzRegression, ModelCodeInputsEndAsExpected)
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(kRegressions))
        if (entry.path().extension() == ".code")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << kRegressions;
    for (const auto &file : files) {
        SCOPED_TRACE(file.filename().string());
        cFuzzNetwork network;
        network.StartInput();
        const std::string code = ReadFile(file);
        EXPECT_EQ(Outcome(network, code), Expectation(code));
    }
}

} // namespace
