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

TEST(StatementFormat, FillsPlaceholdersFromTheWordsAfterTheFormat)
{
    const struct {
        const char *text;
        const char *result;
    } cases[] = {
        {"\"t=%f n=%d\" 12.5 3 ", "t=12.500000 n=3"},
        {"before \"x\" after", "x"},
        {"no quotes at all", "no quotes at all"},
        {"\"unclosed %d 4", "unclosed  4"},
        {"", ""},
        {"\"%d|%d|%d\" 2.9 -2.9 0", "2|-2|0"},
        {"\"%d\" 4294967297", "1"},
        {"\"%d\" 2147483648", "-2147483648"},
        {"\"%f %f\" inf nan", "inf nan"},
        // Decisions: an unknown conversion stays as written and takes no word, a placeholder
        // with no word left gives nothing.
        {"\"50%x %d%\" 7", "50%x 7%"},
        {"\"%%d\" 5", "%%d"},
        {"\"a%db%fc\"", "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cStatement::Format(c.text), c.result);
    }
    // A number far longer than any fixed buffer is written whole.
    const std::string huge = cStatement::Format("\"%f\" 1e300");
    EXPECT_EQ(huge.size(), 301u + 7u);
    EXPECT_EQ(huge.substr(0, 16), "1000000000000000");
    EXPECT_EQ(huge.substr(huge.size() - 7), ".000000");
}

} // namespace
