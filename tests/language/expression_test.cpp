/*
 * Compiles expression texts with cExpression, evaluates them and checks the value, the postfix
 * list or the exception. Construction and SetText run a check evaluation unless their last
 * argument is true, so a text such as 10/0 is already refused while it is being compiled; tests
 * that need the failure later switch the check off. The GET form is exempt from that check and
 * asks the current network, which cRemoteNetwork stands in for with a callback that can itself
 * evaluate expressions. The last tests use this to reach the nesting limit, then evaluate one
 * shared expression on several threads.
 */
#include "tests/language/expression_checks.h"
#include "engine/cException.h"
#include "engine/cFastPaths.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActNormal.h"
#include "language/cExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The offending text follows the colon directly, without a space or quotes, so the tests append it
// as it is.
const std::string kArgumentsMessage = "Incorrect number of arguments for operator or function in:";
const std::string kNotRecognized = "Operator or Function not recognized.";

// Counterpart of Refusal for an expression that already exists: it returns the exception of
// Evaluate. If nothing is thrown, the test is marked failed but goes on with a default exception,
// so the caller's own checks may fail as well.
cException EvaluationFailure(const cExpression &expression)
{
    try {
        expression.Evaluate();
    } catch (const cException &e) {
        return e;
    }
    ADD_FAILURE() << "evaluated: " << expression.GetText();
    return {};
}

// A model whose remote controller answers Get from a callback and records the names asked.
class cRemoteNetwork : public cNetwork
{
public:
    double Get(const std::string &name) override
    {
        // Recorded before the callback runs, so a name is kept even when the callback throws or
        // asks again.
        m_names.push_back(name);
        // Without a callback the answer is fixed; setting m_answer to nullptr brings it back.
        return m_answer ? m_answer(name) : 42.5;
    }

    std::vector<std::string> m_names;
    std::function<double(const std::string &)> m_answer;
};

} // namespace

TEST(Expression, OperatorsFollowPrecedenceAndSixDecimalRounding)
{
    struct Case
    {
        const char *text;
        double value;
    };
    // Operators of equal rank group from the left, so 2^3^2 is 8^2 = 64, and each result is
    // rounded before the next step: 1/3 gives 0.333333, times 3 gives 0.999999. Numbers themselves
    // are not rounded, which is why 10/0.0000001 is no division by 0. Ties go to the even digit:
    // 0.0078125 becomes 0.007812, but 0.0234375 becomes 0.023438. "%" binds less tightly than "*",
    // so 10%4*2 is 10%8 = 2, and it works on integer parts: 7.9%2.5 is 7%2 = 1.
    const Case cases[] = {
        {"1/3*3", 0.999999},
        {"2^3^2", 64},
        {"10-4-3", 3},
        {"8/4/2", 1},
        {"2+3*4", 14},
        {"2*(3+4)", 14},
        {"[2*(3+4)]-1", 13},
        {"10%4", 2},
        {"10%4*2", 2},
        {"7.9%2.5", 1},
        {"(0-7)%3", -1},
        {"(0-2147483648)%(0-1)", 0},
        {"0.0000001*1", 0},
        {"0.1234567", 0.1234567},
        {"0.1234567*1", 0.123457},
        {"0.0078125*1", 0.007812},
        {"0.0234375*1", 0.023438},
        {"2^0.5", 1.414214},
        {"1e3", 1000},
        {" 5", 5},
        {"0-5", -5},
        {"10/0.0000001", 1e8},
        {"5>3", 1},
        {"3>=3", 1},
        {"2<1", 0},
        {"2<=2", 1},
        {"2==2", 1},
        {"5!=5", 0},
        {"5!=4", 1},
        {"1&0", 0},
        {"0|2", 1},
        {"0|0", 0},
        {"1|0&0", 1},
        {"1+2>2&1", 1},
        {"Uniform(5,5)", 5},
        {"Uniform(5,5)*2+Uniform(1,1)", 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Compared exactly: a tolerance would hide a missing or different rounding.
        EXPECT_EQ(cExpression(c.text).Evaluate(), c.value);
    }
}

TEST(Expression, InfinityAndNotANumberAreCarried)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(cExpression("10^400").Evaluate(), inf);
    EXPECT_EQ(cExpression("0-10^400").Evaluate(), -inf);
    EXPECT_EQ(cExpression("1/10^400").Evaluate(), 0);
    EXPECT_EQ(cExpression("10^400>1").Evaluate(), 1);
    EXPECT_TRUE(std::isnan(cExpression("10^400*0").Evaluate()));
    EXPECT_TRUE(std::isnan(cExpression("(0-1)^0.5").Evaluate()));
    struct Case
    {
        const char *text;
        double value;
    };
    // Comparisons with a NaN are false except "!=", while "&" and "|" count it as true because it
    // is not 0.
    const Case nanCases[] = {{"(0-1)^0.5==(0-1)^0.5", 0}, {"(0-1)^0.5!=(0-1)^0.5", 1},
                             {"(0-1)^0.5>0", 0},          {"(0-1)^0.5<=0", 0},
                             {"(0-1)^0.5&1", 1},          {"(0-1)^0.5|0", 1}};
    for (const Case &c : nanCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cExpression(c.text).Evaluate(), c.value);
    }
}

TEST(Expression, RefusedTextsRaiseCodeTwoWithTheirMessage)
{
    // Positions count from 1, and a bracket that is never closed is reported one past the end:
    // "(1+2" has four characters and fails at character 5.
    ExpectRefusals({
        {"-5", kArgumentsMessage + "-5"}, // there is no unary minus
        {"!", kArgumentsMessage + "!"},
        {"!1", kNotRecognized + " '!' in '!1' at character 1"},
        {"10/0", "Division by 0."},
        {"10/(1-1)", "Division by 0."},
        {"5%0.5", "Division by 0."},        // the divisor's integer part is 0
        {"5%3000000000", "Division by 0."}, // beyond 32 bits
        {"3000000000%5", "Division by 0."},
        {"(0-1)^0.5%2", "Division by 0."},
        {"1+2)", "Unbalanced brackets in '1+2)' at character 4"},
        {"1,2", "Separator outside brackets in '1,2' at character 2"},
        {"Uniform(1,2]", "Unbalanced brackets in 'Uniform(1,2]' at character 12"},
        {"(1)(2)", "Operand or operator missing in '(1)(2)'"}, // two values left
        // the name is an operand before "["
        {"Uniform[1,2]", "Operand or operator missing in 'Uniform[1,2]'"},
        // the unmatched bracket would reach the postfix list
        {"(1+2", "Unbalanced brackets in '(1+2' at character 5"},
        {"[(1+2]", "Unbalanced brackets in '[(1+2]' at character 6"},
        {"Uniform(3,", "Unbalanced brackets in 'Uniform(3,' at character 11"},
        {"2*GET(\"x\")", kNotRecognized + " 'GET' in '2*GET(\"x\")' at character 3"},
        // a name containing GET is cut in pieces
        {"TARGET+1", kNotRecognized + " 'GET' in 'TARGET+1' at character 4"},
        {"POST(1)", kNotRecognized + " 'POST' in 'POST(1)' at character 1"},
        {"Beta(2,3)", kNotRecognized + " in 'Beta(2,3)'"}, // a reserved name
        {"", "Empty expression."},
        {"'", "Empty expression."},
    });
}

TEST(Expression, TokenizerAndPostfixOrder)
{
    struct Case
    {
        const char *text;
        std::vector<std::string> postfix;
    };
    // Operands keep their order and an operator follows both of its operands; brackets and
    // separators normally leave no entry. In "[(1+2]" the "]" moves the unmatched "(" into the
    // list, which is what the check in the refusal test catches.
    const Case cases[] = {
        {"Uniform(2,5)*Q1.CurCount", {"2", "5", "Uniform", "Q1.CurCount", "*"}},
        {"1 + 2", {"1 ", " 2", "+"}}, // spaces stay in the operands
        {"2^3^2", {"2", "3", "^", "2", "^"}},
        {"10%4*2", {"10", "4", "2", "*", "%"}},
        {"a<=b", {"a", "b", "<="}},
        {"a!=b", {"a", "b", "!="}},
        {"a<b", {"a", "b", "<"}},
        {"Rnd*2", {"Rnd", "2", "*"}}, // neither "(" nor the end follows
        {"2*Rnd", {"2", "Rnd", "*"}},
        {"sNormal(1,2,3)", {"1", "2", "3", "sNormal"}},
        {"NormalInv(1,2,3)", {"1", "2", "3", "NormalInv"}},
        {"x.Rnd(1)", {"x.Rnd", "1"}}, // a function name only at the start
        {"Q1.2.5", {"Q1.2.5"}},       // operands never split at dots
        {"[(1+2]", {"1", "2", "+", "("}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The check is off, so a list that would be refused can still be inspected.
        EXPECT_EQ(cExpression(c.text, true).GetPostfix(), c.postfix);
    }
}

TEST(Expression, DeepNestingEvaluates)
{
    // Each round adds 1 to the starting 1, so 50 rounds give 51.
    std::string text = "1";
    for (int i = 0; i < 50; ++i)
        text = "1+(" + text + ")";
    EXPECT_EQ(cExpression(text).Evaluate(), 51);
}

TEST(Expression, QuotesAreStrippedOnConstructionOnly)
{
    EXPECT_EQ(cExpression("'3+4'").GetText(), "3+4");
    EXPECT_EQ(cExpression("'3+4'").Evaluate(), 7);
    EXPECT_EQ(cExpression("1+2").GetText(), "1+2");
    cExpression expression("1");
    // A leading quote costs the text its last character too, whatever that is: '3+4 becomes 3+,
    // which lacks an operand.
    EXPECT_EQ(Refusal("'3+4").GetMessage(), kArgumentsMessage + "3+");
    expression.SetText("'3+4'", true);
    EXPECT_EQ(expression.GetText(), "'3+4'");
}

TEST(Expression, FailedSetTextKeepsThePreviousExpression)
{
    cExpression expression("1+1");
    // The texts fail at different stages: evaluation, brackets, an empty text and an unknown
    // operator. None may leave a half-replaced text or list behind.
    for (const std::string rejected : {"10/0", "1+2)", "", "!1"}) {
        SCOPED_TRACE(rejected);
        try {
            expression.SetText(rejected);
            ADD_FAILURE() << "accepted";
        } catch (const cException &e) {
            EXPECT_EQ(e.GetCode(), 2);
            EXPECT_EQ(e.GetDetail(), rejected);
        }
        EXPECT_EQ(expression.GetText(), "1+1");
        EXPECT_EQ(expression.Evaluate(), 2);
    }
    EXPECT_TRUE(expression.SetText("10/0", true)); // no check: the failure waits for Evaluate
    const cException e = EvaluationFailure(expression);
    EXPECT_EQ(e.GetMessage(), "Division by 0.");
    EXPECT_EQ(e.GetDetail(), "10/0");
}

TEST(Expression, DefaultExpressionFailsLikeAnEmptyList)
{
    const cExpression expression;
    const cException e = EvaluationFailure(expression);
    EXPECT_EQ(e.GetCode(), 2);
    EXPECT_EQ(e.GetMessage(), "");
}

TEST(Expression, RemoteValueFormAsksTheController)
{
    cRemoteNetwork network;
    const cExpression speed("GET(\"speed\")");
    EXPECT_TRUE(network.m_names.empty()); // no check evaluation for the remote form
    EXPECT_EQ(speed.Evaluate(), 42.5);
    EXPECT_EQ(network.m_names, std::vector<std::string>{"speed"});

    network.m_answer = [](const std::string &) { return 1.0 / 3.0; };
    EXPECT_EQ(speed.Evaluate(), 1.0 / 3.0); // the answer is not rounded

    for (const char *text : {"GET(speed)", "GET(\"\")", "GET"}) {
        SCOPED_TRACE(text);
        // Built outside the try of EvaluationFailure: these forms must compile and fail only when
        // evaluated.
        const cExpression other(text);
        const cException e = EvaluationFailure(other);
        EXPECT_EQ(e.GetCode(), 2);
        EXPECT_EQ(e.GetMessage(), "");
        EXPECT_EQ(e.GetDetail(), text);
    }
}

TEST(Expression, RemoteValueWithoutAModelIsZero)
{
    // A network left over from another test would answer the GET, so the test stops here if there
    // is one.
    ASSERT_EQ(cNetwork::Instance(), nullptr);
    EXPECT_EQ(cExpression("GET(\"speed\")").Evaluate(), 0);
}

TEST(Expression, EndlessNestingIsRefusedInsteadOfOverflowingTheStack)
{
    cRemoteNetwork network;
    const cExpression again("GET(\"again\")");
    // Evaluate calls Get, Get calls this callback, and the callback calls Evaluate again, so only
    // the nesting limit ends the chain.
    network.m_answer = [&again](const std::string &) { return again.Evaluate(); };
    const cException e = EvaluationFailure(again);
    EXPECT_EQ(e.GetCode(), 2);
    EXPECT_EQ(e.GetMessage(),
              "Expressions are nested too deeply (a VARIABLE that refers to itself?).");
    network.m_answer = nullptr;
    // The exception has left every nested level; a level that failed to take back its count would
    // make later evaluations fail too early.
    EXPECT_EQ(again.Evaluate(), 42.5); // the nesting count is back at 0
}

// The expressions that need no walk of their list are refused at the same nesting as with the
// walk: one level below the limit they give their value, at the limit the nesting error. The
// field reads and the memos hold already when nested (their check evaluation made them).
TEST(Expression, NestingLimitIsTheSameWithAndWithoutShortcuts)
{
    cRemoteNetwork network;
    auto load = std::make_shared<cNodeActNormal>();
    ASSERT_TRUE(load->Rename("Load"));
    ASSERT_TRUE(network.AddElement(load));
    const cExpression again("GET(\"again\")");
    for (const char *text : {"1+2", "Uniform(1,2)", "Normal(1,2)", "Load.CurInst",
                             "Load.TotInst-Load.CurInst>=0", "Load.TotInst*Load.CurInst"}) {
        const cExpression inner(text);
        for (const bool shortcuts : {true, false}) {
            SCOPED_TRACE(std::string(text) + (shortcuts ? " with shortcuts" : " without"));
            cFastPaths::Set(shortcuts);
            // Calls before number depth evaluate again, and that call evaluates inner. With 255
            // there are 255 levels of again and inner is the 256th, which is allowed; with 256
            // inner is the 257th and is refused.
            for (const int depth : {255, 256}) {
                int calls = 0;
                network.m_answer = [&](const std::string &) {
                    return ++calls < depth ? again.Evaluate() : inner.Evaluate();
                };
                if (depth == 255) {
                    // Only the absence of an exception is checked, since some of the texts draw
                    // random samples.
                    EXPECT_NO_THROW(again.Evaluate());
                    continue;
                }
                const cException e = EvaluationFailure(again);
                EXPECT_EQ(e.GetMessage(),
                          "Expressions are nested too deeply (a VARIABLE that refers to itself?).");
            }
        }
    }
    // The switch is global, so it is turned on again for the tests that follow.
    cFastPaths::Set(true);
    // The callback refers to loop variables that no longer exist and must not be called again.
    network.m_answer = nullptr;
}

TEST(Expression, OneExpressionEvaluatesOnSeveralThreadsAtOnce)
{
    cNetwork network;
    cRandomStreams &streams = network.GetContext().GetStreams();
    streams.SetSeed(5);
    // The first term draws one sample per evaluation but adds 0, so the value stays 0.999999 + 64
    // = 64.999999 while the stream advances.
    const cExpression expression("Uniform(0,1)*0+(1/3*3)+[2^3^2]");
    constexpr int kThreads = 4;
    constexpr int kEvaluations = 5000;
    // One counter per thread, so no two threads write the same element.
    std::vector<int> wrong(kThreads, 0);
    {
        // Declared before the threads and destroyed after they are joined, so the parallel scope
        // covers every draw they make.
        const cRandomStreams::tScopedParallel parallel(streams);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&expression, &wrong, t] {
                for (int i = 0; i < kEvaluations; ++i)
                    wrong[std::size_t(t)] += expression.Evaluate() != 64.999999;
            });
        for (std::thread &thread : threads)
            thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
    cRandomStreams sequential;
    sequential.SetSeed(5);
    // 1 + 4 * 5000 = 20001 draws. If the next sample then agrees, no draw was lost or made twice
    // among the threads.
    for (int i = 0; i < 1 + kThreads * kEvaluations; ++i) // the check evaluation draws as well
        sequential.NextUniform(0);
    EXPECT_EQ(streams.NextUniform(0), sequential.NextUniform(0));
}

TEST(Expression, LongTextsCompileAndEvaluate)
{
    // The list holds 100001 numbers and 100000 operators, so compiling or evaluating with one
    // recursive call per operator could exhaust the stack.
    std::string text = "1";
    for (int i = 0; i < 100000; ++i)
        text += "+1";
    EXPECT_EQ(cExpression(text).Evaluate(), 100001);
}
