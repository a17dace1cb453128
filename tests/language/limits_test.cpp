// Inputs far larger or deeper than any model: each gives its value or a clear error, in time
// linear in its size, and never exhausts the stack or memory.
#include "tests/language/expression_checks.h"

#include "engine/cException.h"
#include "language/cExpression.h"
#include "language/cModelCode.h"
#include "language/cRandomStreams.h"
#include "language/cStatement.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Must stay a constant expression: the case table below puts it in a double field inside braces,
// where a run-time int would be a narrowing conversion and not compile.
constexpr int kDepth = 100000;
constexpr std::size_t kTenMegabytes = std::size_t(10) << 20;

std::string Repeat(const std::string &piece, std::size_t count)
{
    // Reserving the full length keeps the appends from reallocating, so building a text of
    // megabytes costs little beside the code under test.
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

TEST(ExpressionLimits, DeepNestingEvaluatesWithoutRecursion)
{
    // In the function case the innermost "2,2)" closes one call and each ",2)" one more, so depth
    // 3 reads Uniform(Uniform(Uniform(2,2),2),2). Both bounds are 2 at every level, which makes
    // the value 2 whatever is drawn.
    const struct
    {
        const char *name;
        std::string text;
        double value;
    } cases[] = {
        {"round brackets", Repeat("(", kDepth) + "7" + Repeat(")", kDepth), 7},
        {"square brackets", Repeat("[", kDepth) + "7" + Repeat("]", kDepth), 7},
        {"operators inside", Repeat("(1+", kDepth) + "0" + Repeat(")", kDepth), kDepth},
        {"function calls", Repeat("Uniform(", kDepth) + "2,2)" + Repeat(",2)", kDepth - 1), 2},
        {"long flat sum", "0" + Repeat("+1", kDepth), kDepth},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The expression is built inside the try as well, so a refusal while compiling is
            // reported under the case's name and the remaining cases still run.
            EXPECT_EQ(cExpression(c.text).Evaluate(), c.value);
        } catch (const cException &e) {
            ADD_FAILURE() << "refused: " << e.GetMessage();
        }
    }
}

TEST(ExpressionLimits, DeepUnbalancedBracketsAreRefused)
{
    // Positions count from 1. An unclosed bracket is reported one past the end: kDepth brackets
    // and the "1" fill kDepth + 1 characters, hence kDepth + 2. The other texts are reported at
    // the first offending character. Each message shows the first 57 characters before the dots,
    // such as 28 times "1," plus "1".
    ExpectRefusals({
        // The text is shown cut; the position is exact.
        {Repeat("(", kDepth) + "1", "Unbalanced brackets in '" + Repeat("(", 57) +
                                        "...' at character " + std::to_string(kDepth + 2)},
        {"1" + Repeat(")", kDepth),
         "Unbalanced brackets in '1" + Repeat(")", 56) + "...' at character 2"},
        {Repeat("(", kDepth) + "1" + Repeat("]", kDepth),
         "Unbalanced brackets in '" + Repeat("(", 57) + "...' at character " +
             std::to_string(kDepth + 2)},
        {Repeat("1,", kDepth) + "1",
         "Separator outside brackets in '" + Repeat("1,", 28) + "1...' at character 2"},
    });
}

TEST(ModelCodeLimits, TenMegabyteLinesSplitInLinearTime)
{
    // The division drops the remainder, so the text ends on a complete statement and the count of
    // statements equals the count of pieces.
    const std::string statements = Repeat("SEED 1;", kTenMegabytes / 7);
    const auto taken = ExtractStatements({statements});
    ASSERT_EQ(taken.size(), kTenMegabytes / 7);
    EXPECT_EQ(taken.front(), "SEED 1");

    // A million short lines that continue one statement.
    const std::vector<std::string> lines(kTenMegabytes / 10, "abcdefghi ");
    const auto one = ExtractStatements(lines);
    ASSERT_EQ(one.size(), 1u);
    // The blank that ends each line is counted too: lines are joined as they are and the statement
    // is not trimmed.
    EXPECT_EQ(one.front().size(), kTenMegabytes / 10 * 10);

    // The leftovers of many lines wait in the accumulator, one statement taken per line.
    const std::vector<std::string> crowded(100000, "A;B;C;");
    // Each line adds three statements and gives up one, so 200000 are still waiting after the last
    // line and the final drain must deliver them: 100000 + 200000.
    EXPECT_EQ(ExtractStatements(crowded).size(), 300000u);
}

// The extraction as written down, erasing from the front: the reference for the fast one.
std::vector<std::string> ReferenceExtraction(const std::vector<std::string> &lines)
{
    std::vector<std::string> out;
    const auto add = [&out](const std::string &s) {
        // Blank pieces, as between the semicolons of ";;", are dropped; others keep their
        // surrounding blanks.
        if (s.find_first_not_of(" \t\n\v\f\r") != std::string::npos)
            out.push_back(s);
    };
    const auto take = [&](std::string &a) {
        const std::size_t semicolon = a.find(';');
        if (semicolon == std::string::npos)
            return false;
        add(a.substr(0, semicolon));
        a.erase(0, semicolon + 1);
        // True means a semicolon was consumed, even if the piece before it was blank and added
        // nothing.
        return true;
    };
    std::string a;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        a += lines[i];
        // Earlier backslashes are already cut, so the one found lies in the line just appended,
        // and statements waiting from previous lines survive.
        if (const std::size_t cut = a.find('\\'); cut != std::string::npos)
            a.erase(cut);
        // One statement is taken per line. The lines "a;b;\c" and "d" give "a", then "b", and
        // leave "d" for the code after the loop.
        if (!take(a) && i + 1 == lines.size()) {
            add(a);
            // Without this the final add would deliver the same text a second time.
            a.clear();
        }
    }
    while (take(a)) { }
    add(a);
    return out;
}

TEST(ModelCodeLimits, FastExtractionAgreesWithTheReference)
{
    // The fixed seed repeats the same inputs in every run, so a reported round can be reproduced.
    std::mt19937 random(12345);
    // The semicolon stands twice to make it twice as likely as any other character.
    const char alphabet[] = {'a', ' ', ';', ';', '\\', 'b'};
    for (int round = 0; round < 3000; ++round) {
        // Zero to five lines of zero to eight characters, so empty input and empty lines occur as
        // well.
        std::vector<std::string> lines(random() % 6);
        for (std::string &line : lines)
            for (unsigned n = random() % 9; n > 0; --n)
                line += alphabet[random() % sizeof alphabet];
        ASSERT_EQ(ExtractStatements(lines), ReferenceExtraction(lines)) << "round " << round;
    }
}

TEST(StatementLimits, TenMegabyteStatementSplitsAndFormats)
{
    const std::string words = Repeat("ab ", kTenMegabytes / 3);
    EXPECT_EQ(cStatement("PRINT " + words).GetArguments().size(), kTenMegabytes / 3);
    // One quote opens a group that runs to the end of the text.
    EXPECT_EQ(cStatement::SplitWords("'" + words).size(), 1u);
    const std::string format = "\"" + Repeat("x", kTenMegabytes) + "%d\" 5";
    // The two characters of %d become the single digit 5, which leaves the x's plus one.
    EXPECT_EQ(cStatement::Format(format).size(), kTenMegabytes + 1);
}

TEST(StreamLimits, HugeStreamCountIsRefusedAndChangesNothing)
{
    cRandomStreams streams;
    streams.SetSeed(1);
    streams.SetStreams(2);
    // The expected draw comes from a separate object, so computing it does not advance the streams
    // under test.
    const double expected = [] {
        cRandomStreams reference;
        reference.SetSeed(1);
        reference.SetStreams(2);
        return reference.NextUniform(2);
    }();
    try {
        streams.SetStreams(2000000000);
        FAIL() << "accepted";
    } catch (const cException &e) {
        EXPECT_EQ(e.GetCode(), 1);
        EXPECT_EQ(e.GetMessage(), "Too many random streams: at most 1000000 are allowed.");
    }
    EXPECT_EQ(streams.GetStreamCount(), 2);
    // Exact equality is meant: the same seed and stream count must give the identical first draw
    // if the refused call left the state alone.
    EXPECT_EQ(streams.NextUniform(2), expected);

    streams.SetStreams(cRandomStreams::kMaxStreams);
    EXPECT_EQ(streams.SelectStream(cRandomStreams::kMaxStreams), cRandomStreams::kMaxStreams);
    // A number past the last stream gives 0 here, not an exception.
    EXPECT_EQ(streams.SelectStream(cRandomStreams::kMaxStreams + 1.0), 0);
}

} // namespace

// Beyond the token limit a text is refused at once, however long, and the expression keeps
// what it had; at the limit it still compiles.
TEST(ExpressionLimits, TextsBeyondTheTokenLimitAreRefusedAndChangeNothing)
{
    cExpression expression("2");
    // Each "+1" adds two tokens, an operator and an operand, so half the limit is the number of
    // pairs that reaches it.
    const std::size_t terms = cExpression::MaxTokens / 2;
    for (const std::size_t megabytes : {std::size_t(5), std::size_t(50)}) {
        SCOPED_TRACE(megabytes);
        const std::string text = "1" + Repeat("+1", (megabytes << 20) / 2);
        try {
            expression.SetText(text);
            ADD_FAILURE() << "accepted";
        } catch (const cException &e) {
            EXPECT_EQ(e.GetCode(), 2);
            EXPECT_EQ(e.GetMessage(), "The expression is too long: it has more than " +
                                          std::to_string(cExpression::MaxTokens) +
                                          " operands and operators.");
        }
        // The old text must outlive the refusal, and it is checked after each size because the
        // same object is used again.
        EXPECT_EQ(expression.GetText(), "2");
    }
    // "0" and terms - 1 times "+1": one token short of the limit.
    EXPECT_EQ(cExpression("0" + Repeat("+1", terms - 1)).Evaluate(), double(terms - 1));
    // One more pair makes 2 * terms + 1 tokens, which exceeds an even limit by exactly one.
    EXPECT_THROW(cExpression("0" + Repeat("+1", terms)), cException);
}
