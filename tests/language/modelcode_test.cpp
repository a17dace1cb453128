#include "language/cModelCode.h"

#include <gtest/gtest.h>

namespace {

using tTexts = std::vector<std::string>;

TEST(ModelCodeExtraction, TakesStatementsLineByLine)
{
    const struct {
        const char *name;
        tTexts lines;
        tTexts statements;
    } cases[] = {
        {"two on one line", {"SEED 5; STREAMS 3;"}, {"SEED 5", " STREAMS 3"}},
        {"continued without a space", {"SAVEVALUE x", "5;"}, {"SAVEVALUE x5"}},
        {"comment then semicolon", {"SAVEVALUE x 5 \\ comment", ";"}, {"SAVEVALUE x 5 "}},
        {"comment hides a semicolon", {"A 1 \\ ; B 2;", "C 3;"}, {"A 1 C 3"}},
        {"last line without semicolon", {"SEED 5;", "SIMULATE"}, {"SEED 5", "SIMULATE"}},
        {"single line without semicolon", {"SIMULATE"}, {"SIMULATE"}},
        // The second statement of a line waits and is taken at the next line, before it.
        {"one per line", {"A; B;", "C;", "D;"}, {"A", " B", "C", "D"}},
        {"leftovers at the end", {"A; B; C; D"}, {"A", " B", " C", " D"}},
        {"blank statements skipped", {"  ;", ";;", "", "A;", "   "}, {"A"}},
        {"empty lines kept as lines", {"A", "", "B;"}, {"AB"}},
        {"no lines", {}, {}},
        {"only a comment", {"\\ nothing here"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractStatements(c.lines), c.statements);
    }
}

TEST(ModelCodeExtraction, SplitsTextAtLineFeedsKeepingEmptyLines)
{
    EXPECT_EQ(SplitLines("a\n\nb"), (tTexts{"a", "", "b"}));
    EXPECT_EQ(SplitLines("a\n"), (tTexts{"a", ""}));
    EXPECT_EQ(SplitLines(""), (tTexts{""}));
}

} // namespace
