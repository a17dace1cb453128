#include "language/cStatement.h"

#include <gtest/gtest.h>

namespace {

using tWords = std::vector<std::string>;

TEST(StatementWords, SplitsAtWhitespaceAndGroupsQuotedWords)
{
    const struct {
        const char *text;
        tWords words;
    } cases[] = {
        {"SEED 5", {"SEED", "5"}},
        {"  SEED \t 5  ", {"SEED", "5"}},
        {"", {}},
        {" \t ", {}},
        {"PRINT log 'a   b' c", {"PRINT", "log", "'a b'", "c"}},
        {"X 'Uniform(1, 2)' y", {"X", "'Uniform(1, 2)'", "y"}},
        // A word holding both quotes still opens a group and swallows up to the next quote.
        {"A 'x' b c 'd e", {"A", "'x' b c 'd", "e"}},
        // An unclosed group runs to the end of the text.
        {"A 'open b c", {"A", "'open b c"}},
        {"A a'b c d'e f", {"A", "a'b c d'e", "f"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cStatement::SplitWords(c.text), c.words);
    }
}

TEST(StatementWords, ConstructionTakesKeywordAndArguments)
{
    cStatement s("SAVEVALUE  x 'a  +  b'");
    EXPECT_EQ(s.GetText(), "SAVEVALUE  x 'a  +  b'");
    EXPECT_EQ(s.GetKeyword(), "SAVEVALUE");
    EXPECT_EQ(s.GetArguments(), (tWords{"x", "'a + b'"}));

    cStatement empty("   ");
    EXPECT_EQ(empty.GetKeyword(), "");
    EXPECT_TRUE(empty.GetArguments().empty());
}

} // namespace
