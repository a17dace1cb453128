// The precompiled steps, folded constants and inline shortcuts of the evaluator against the plain
// walk over the token list: every expression must give the same bits or the same exception
// (code, message, detail), and leave every random stream where the plain walk leaves it.
#include "engine/cFastPaths.h"
#include "engine/engine_fixture.h"
#include "language/cExpression.h"
#include "language/cNameResolver.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class FastPaths : public EngineTest
{
protected:
    FastPaths()
    {
        Queue("Q1", soil);
        Queue("Q2", soil);
        auto &haul = Make<cNodeActNormal>("Haul");
        auto &combi = Make<cNodeActCombi>("Load");
        Connect(*net.FindQueue("Q1"), combi, "L1");
        Connect(haul, *net.FindQueue("Q2"), "L2");
        StartRun();
        Fill(*net.FindQueue("Q1"), 4);
        net.SetTime(2.5);
        net.GetContext().Declare("x", cExpressionContext::SaveValue);
        net.SaveValues()["x"] = 2.25;
        Variable("v", "Uniform(0,1)");
        Variable("w", "w+1");
        Variable("bad", "PredNode.Bogus*1");
    }
    ~FastPaths() override { cFastPaths::Set(true); }

    void Variable(const std::string &name, const std::string &text)
    {
        net.GetContext().Declare(name, cExpressionContext::Variable);
        net.Variables()[name] = std::make_unique<cExpression>(text, true);
    }

    // The value's bits or the exception, then one sample of every stream.
    std::string Outcome(const cExpression &expression, std::string_view context)
    {
        std::string outcome;
        try {
            outcome = std::to_string(std::bit_cast<std::uint64_t>(expression.Evaluate(context)));
        } catch (const cException &e) {
            outcome = "error " + std::to_string(e.GetCode()) + " '" + e.GetMessage() + "' '" +
                      e.GetDetail() + "'";
        }
        cRandomStreams &streams = net.GetContext().GetStreams();
        for (std::int32_t s = 0; s <= streams.GetStreamCount(); ++s)
            outcome += " " + std::to_string(streams.NextUniform(s));
        return outcome;
    }

    void Reseed()
    {
        cRandomStreams &streams = net.GetContext().GetStreams();
        streams.SetSeed(11);
        streams.SetStreams(2);
    }

    // Fast twice (a binding is made, then used) against plain, from the same stream positions.
    // The texts are compiled without the check evaluation, so that failures show at evaluation.
    void ExpectSameAsPlain(const std::vector<std::string> &texts)
    {
        for (const char *context : {"", "L1", "L2"}) {
            for (const std::string &text : texts) {
                SCOPED_TRACE(text + " in '" + context + "'");
                const cExpression expression(text, true);
                Reseed();
                cFastPaths::Set(true);
                const std::string fast = Outcome(expression, context);
                const std::string again = Outcome(expression, context);
                Reseed();
                cFastPaths::Set(false);
                EXPECT_EQ(fast, Outcome(expression, context));
                EXPECT_EQ(again, Outcome(expression, context));
                cFastPaths::Set(true);
            }
        }
    }

    cResType *soil = Generic("Soil");
};

TEST_F(FastPaths, ArithmeticRoundingAndFolding)
{
    ExpectSameAsPlain({
        "1",
        "5.25",
        "0.0000001",
        "2+3",
        "1/3*3",
        "0.0000001*1",
        "2^3^2",
        "10-4-3",
        "2+3*4",
        "10%4*2",
        "7.9%2.5",
        "(0-7)%3",
        "2^0.5",
        "1e3",
        "1e-3",
        "0.1+0.2",
        "1/3+1/3",
        "(1+2*3-4/5)^2%7+[(8-2)*(3+1)]/6-2.5*4+(9>3)&(2<=2)|0+100/3*3",
        "5>3",
        "3>=3",
        "5!=5",
        "5!=4",
        "1&0",
        "0|2",
        "0.5&0.5",
        "3<2<1",
        "1==1==1",
        "2*Rnd",
        "3000000000+3000000000",
        "123456789.123456789*1",
        "0-0.0000004",
        "0.0000005*1",
        "0.0000015*1",
        "0-0.0000005",
    });
}

TEST_F(FastPaths, ErrorsAndValuesThatAreNotFinite)
{
    ExpectSameAsPlain({
        "10/0",
        "10/0.0000001",
        "x/0",
        "5%0",
        "5%0.5",
        "3000000000%2",
        "x%0",
        "-5",
        "1-",
        "(1)(2)",
        "(1+2",
        "[(1+2]",
        "!1",
        "!x",
        "1+!1",
        "2*GET(\"x\")",
        "POST(1)",
        "inf*0",
        "nan+1",
        "0-inf",
        "inf>1",
        "nan==nan",
        "nan!=nan",
        "nan&1",
        "nan|0",
        "1e308*10",
        "0-1e308*10",
        "(0-1)^0.5",
        "inf-inf",
        "Beta(2,3)",
        "sBeta(1,2,3)",
        "NormalInv(1,2,3)",
        "Uniform(6,5)",
        "Triangular(2,1,3)",
        "Pert(1,2,1)",
        "Gamma(0-1,1)",
        "Uniform[1,2]",
        "10/0+1",
        "5%0*2-Q1.CurCount",
    });
}

TEST_F(FastPaths, NamesAndTheOrderTheyAreResolvedIn)
{
    ExpectSameAsPlain({
        "Q1.CurCount",
        "Q1.CurCount*2",
        "2*Q1.CurCount",
        "Q1.CurCount-Load.TotInst>=0",
        "Load.TotInst-Load.CurInst>=200000",
        "SimTime*x",
        "x",
        "x+x",
        "Bogus+1",
        "3abc*2",
        "PredNode.CurCount",
        "PredNode.CurCount+1",
        "nDraws",
        "nDraws*2",
        "PredNode.TotInst>0",
        "PredNode.Bogus*1",
        "1+PredNode.Bogus",
        "bad",
        "bad+1",
        "w",
        "2*w",
        // v draws a sample when it is resolved: the order of resolution is visible.
        "v",
        "v-v",
        "v-Rnd()",
        "Rnd()-v",
        "v*Uniform(1,2)+v",
        "Uniform(v,2)",
        "sRnd(v*3)",
        "Q1.CurCount/Q2.CurCount",
        "Q2.CurCount%Q2.CurCount",
        "v/0",
        "x/7*7",
        "SimTime/3*3",
        "0.0000001*Q1.CurCount",
        "x^0.5",
    });
}

TEST_F(FastPaths, FunctionsAndDeepExpressions)
{
    std::string deep = "Q1.CurCount*2";
    std::string deepFolded = "1";
    for (int i = 0; i < 40; ++i) {
        deep = "Q1.CurCount*2+(" + deep + ")";
        deepFolded = "1/3+(" + deepFolded + ")";
    }
    ExpectSameAsPlain({
        "Uniform(3,5)",
        "Triangular(10,12,15)",
        "Uniform(1,2)*Q1.CurCount",
        "Rnd()",
        "sRnd(1)",
        "sRnd(2.7)",
        "sRnd(5)",
        "sUniform(0,1,2)",
        "sTriangular(1,2,3,1)",
        "Normal(10,2)",
        "sNormal(10,2,2)",
        "Pert(1,2,6)",
        "sPert(1,2,6,1)",
        "Pertpg(10,20,30)",
        "Exponential(0.5)",
        "sExponential(0.5,2)",
        "Gamma(2.5,1)",
        "Gamma(0.5,2)",
        "sGamma(3,1,1)",
        "Uniform(1,Uniform(2,3))",
        "Uniform(Q1.CurCount,Q1.CurCount+1)",
        "Rnd()+Rnd()*2",
        "Triangular(10,12,15)+Uniform(3,5)",
        deep,
        deepFolded,
    });
}

// A Uniform or Triangular of numbers is prepared once; every edge of its parameters must give
// what the function row gives, its errors included (Uniform before it draws, Triangular after).
TEST_F(FastPaths, PreparedSamplesAtTheEdgesOfTheirParameters)
{
    ExpectSameAsPlain({
        "Uniform(0,0)",
        "Uniform(5,5)",
        "Uniform(0-5,0-3)",
        "Uniform(0-1,1)",
        "Uniform(0,0.000001)",
        "Uniform(0.0000001,0.0000002)",
        "Uniform(1e10,1e11)",
        "Uniform(1e300,1e308)",
        "Uniform(nan,1)",
        "Uniform(0,nan)",
        "Uniform(inf,inf)",
        "Uniform(1,inf)",
        "Uniform(0-inf,inf)",
        "Uniform(2/3,7/3)",
        "Triangular(1,1,1)",
        "Triangular(0,0,1)",
        "Triangular(0,1,1)",
        "Triangular(0-3,0-2,0-1)",
        "Triangular(0,nan,1)",
        "Triangular(nan,nan,nan)",
        "Triangular(0,1,inf)",
        "Triangular(0,0.000001,0.000002)",
        "Triangular(1e10,2e10,3e10)",
        "Triangular(1,3,2)",
        "Triangular(3,2,1)",
        "Uniform(3,2)",
        "Uniform(1+1,3)",
        "sUniform(3,5,0)",
        "sTriangular(10,12,15,0)",
    });
}

// Many draws in a row, so that both sides of the mode, the roots left to pow and the rare
// rounding cases all come up: the prepared sample against the function row, bit for bit. Samples
// from 2^-20 to 2^20 are rounded without a test of their range: the ends, and just beyond; and
// their roots are taken without one: a mode at an end, and no width at all (roots of 0).
TEST_F(FastPaths, PreparedSamplesDrawTheSameSequences)
{
    for (const char *text :
         {"Uniform(3,5)", "Uniform(1,2)", "Triangular(10,12,15)", "Triangular(8,10,12)",
          "Triangular(1.1,2.3,4.7)", "Uniform(0-7,0.3)", "Uniform(0.000001,0.5)",
          "Uniform(0.0000009,1)", "Triangular(0.000001,0.000002,1048576)",
          "Triangular(1,2,1048577)", "Uniform(0.5,1e300)", "Triangular(1,1,2)", "Triangular(1,2,2)",
          "Triangular(5,5,5)"}) {
        SCOPED_TRACE(text);
        const cExpression expression(text, true);
        const auto draw = [&expression, this](bool shortcuts) {
            cFastPaths::Set(shortcuts);
            Reseed();
            std::vector<std::uint64_t> bits;
            for (int i = 0; i < 200000; ++i)
                bits.push_back(std::bit_cast<std::uint64_t>(expression.Evaluate()));
            cFastPaths::Set(true);
            return bits;
        };
        EXPECT_EQ(draw(true), draw(false));
    }
}

// Bindings inside the steps follow renames and removals as the plain path does.
TEST_F(FastPaths, FollowRenamesBetweenEvaluations)
{
    const cExpression expression("Q1.CurCount*2+Load.TotInst", true);
    const cExpression onLink("PredNode.CurCount*nDraws+1", true);
    const auto plain = [](const cExpression &e, std::string_view context) {
        cFastPaths::Set(false);
        const double value = e.Evaluate(context);
        cFastPaths::Set(true);
        return value;
    };
    EXPECT_EQ(expression.Evaluate(), 8);
    EXPECT_EQ(onLink.Evaluate("L1"), 1);
    net.FindQueue("Q1")->Rename("Q9");
    EXPECT_EQ(expression.Evaluate(), plain(expression, ""));
    EXPECT_EQ(expression.Evaluate(), 0);
    net.FindQueue("Q2")->Rename("Q1");
    Fill(*net.FindQueue("Q1"), 3);
    EXPECT_EQ(expression.Evaluate(), 6);
    net.FindLink("L1")->Rename("L7");
    EXPECT_EQ(onLink.Evaluate("L1"), plain(onLink, "L1"));
    EXPECT_EQ(onLink.Evaluate("L7"), plain(onLink, "L7"));
}

// A link evaluates its expressions with its own name, which a binding knows by where its
// characters lie: a prefix of them, the same text elsewhere and the characters after a rename
// must all give what the plain path gives. A field read for every context is known the same
// way by the context it was made with, a link's name or not, and must agree as well.
TEST_F(FastPaths, ALinksOwnNameIsKnownByWhereItLies)
{
    cLink &link = *net.FindLink("L1");
    const cExpression lone("PredNode.CurCount", true);
    const cExpression count("nDraws", true);
    const cExpression steps("PredNode.CurCount*2+nDraws", true);
    const cExpression queueCount("Q1.CurCount", true);
    const cExpression instances("Load.CurInst", true);
    const cExpression time("SimTime", true);
    const std::vector<const cExpression *> all{&lone,       &count,     &steps,
                                               &queueCount, &instances, &time};
    const std::string elsewhere = link.Name();
    // The contexts in turn, fast (the first one binds), then each one plain.
    const auto expectPlain = [](const cExpression &e, std::vector<std::string_view> contexts) {
        std::vector<double> fast;
        for (const std::string_view context : contexts)
            fast.push_back(e.Evaluate(context));
        cFastPaths::Set(false);
        for (std::size_t i = 0; i < contexts.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fast[i]),
                      std::bit_cast<std::uint64_t>(e.Evaluate(contexts[i])))
                << i << " '" << contexts[i] << "'";
        cFastPaths::Set(true);
    };
    const std::string_view own = link.Name();
    const std::string_view prefix = own.substr(0, 1);
    const std::string_view none;
    for (const cExpression *e : all) {
        expectPlain(*e, {own, prefix, own, elsewhere, own, prefix, none, own});
        expectPlain(*e, {elsewhere, own, prefix, own, none, elsewhere});
        expectPlain(*e, {none, own, none, prefix, elsewhere, none});
    }
    EXPECT_EQ(lone.Evaluate(own), 4);
    EXPECT_EQ(queueCount.Evaluate(own), 4);
    // The same characters, now another name: the rename makes every binding stale.
    for (const cExpression *e : all)
        e->Evaluate(own);
    link.Rename("L7");
    for (const cExpression *e : all)
        expectPlain(*e, {own, link.Name(), elsewhere, own, none});
    Fill(*net.FindQueue("Q1"), 2);
    EXPECT_EQ(lone.Evaluate(link.Name()), 6);
    EXPECT_EQ(lone.Evaluate(elsewhere), 0); // no link is called L1 any more
    // The field read for every context moves with a rename of what it reads, whatever context
    // it was made with.
    for (const cExpression *e : all)
        e->Evaluate(link.Name());
    net.FindQueue("Q1")->Rename("Q8");
    net.FindQueue("Q2")->Rename("Q1");
    for (const cExpression *e : all)
        expectPlain(*e, {link.Name(), own, none, link.Name()});
    EXPECT_EQ(queueCount.Evaluate(link.Name()), 0);
}

// An expression of operators over field reads keeps its last operands and result. After every
// change of what it reads (values that are not numbers and signed zeros included, renames, a
// field name that becomes a VARIABLE) it gives what the plain walk gives, twice in a row.
TEST_F(FastPaths, MemoFollowsEveryChangeOfItsOperands)
{
    const char *const texts[] = {
        "Load.TotInst-Load.CurInst>=2",
        "1/Q1.CurCount",
        "Q1.CurCount%Q2.CurCount",
        "Q1.CurCount*Q2.CurCount-Load.TotInst",
        "Q1.CurCount==Q1.CurCount",
        "nDraws*2+1",
        "Q1.CurCount+x",
        "PredNode.CurCount-1",
        // one to four counts or one to four other fields, each checked without a test of its
        // type
        "Load.CurInst*2",
        "Load.TotInst+Load.CurInst*Haul.TotInst",
        "Load.TotInst-Load.CurInst+Haul.TotInst-Haul.CurInst",
        "Q1.CurCount+Q2.CurCount*x",
        "Q1.CurCount+Q2.CurCount-x/Q1.CurCount",
        // two counts added or subtracted, alone or compared with a number on either side (worked
        // out at every evaluation), and compared with a third count (a memo)
        "Load.TotInst+Haul.CurInst",
        "Load.CurInst-Load.CurInst",
        "3<=Load.TotInst-Haul.TotInst",
        "Load.TotInst+Load.CurInst==5",
        "Load.TotInst-Haul.CurInst!=0.5",
        "Load.CurInst-Load.TotInst<2",
        "Haul.TotInst+Load.TotInst>7",
        "Load.TotInst-Haul.TotInst&0",
        "0|Load.TotInst-Haul.TotInst",
        "2&Load.CurInst+Haul.TotInst",
        "Load.CurInst+Haul.TotInst|(0-0.5)",
        "Load.TotInst-Haul.CurInst>=2.5",
        "(0-2.5)<Haul.CurInst-Load.CurInst",
        "Load.TotInst-Haul.CurInst<=(0-2.5)",
        "5>Load.TotInst+Haul.CurInst",
        "Load.TotInst-Haul.CurInst==nan",
        "Load.TotInst-Haul.CurInst!=nan",
        "inf>Load.TotInst-Haul.CurInst",
        "(0-inf)<=Load.TotInst-Haul.CurInst",
        "Load.TotInst-Haul.CurInst>=1e300",
        "Load.TotInst-Haul.CurInst==0*(0-1)",
        // integers outside a range, and ranges that end at the largest sums there are or beyond
        "Load.TotInst+Haul.CurInst!=10",
        "Load.TotInst-Haul.CurInst!=1e300",
        "Load.TotInst+Haul.CurInst==(0-1e300)",
        "Load.TotInst-Haul.CurInst>=4294967295",
        "Load.TotInst-Haul.CurInst!=4294967295",
        "Load.TotInst-Haul.CurInst==(0-4294967295)",
        "Load.TotInst-Haul.CurInst>(0-4294967295)",
        "Load.TotInst+Haul.CurInst<(0-4294967295)",
        "Load.TotInst+Haul.CurInst<=(0-4294967296)",
        "4294967296>Load.TotInst-Haul.CurInst",
        "Load.TotInst-Load.CurInst>=Haul.TotInst",
        // numbers and results in every operand position, a power, and more numbers than the
        // memo's table holds (no memo)
        "(Q1.CurCount+1)*(2-Load.TotInst)/(Q2.CurCount+3)-0.5",
        "2^Q1.CurCount-Q1.CurCount^0.5+Load.CurInst%3",
        "Q1.CurCount/3*3+Q2.CurCount/7*7>=Load.TotInst&Load.CurInst<1|Q1.CurCount!=4",
        "Q1.CurCount+1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+19+20+21+22+23+24+25+26+27",
    };
    std::vector<std::unique_ptr<cExpression>> expressions;
    for (const char *text : texts)
        expressions.push_back(std::make_unique<cExpression>(text, true));
    const auto expectSame = [&](const char *step) {
        SCOPED_TRACE(step);
        for (std::size_t i = 0; i < expressions.size(); ++i) {
            SCOPED_TRACE(texts[i]);
            Reseed();
            const std::string fast = Outcome(*expressions[i], "L1");
            Reseed();
            const std::string again = Outcome(*expressions[i], "L1");
            Reseed();
            cFastPaths::Set(false);
            const std::string plain = Outcome(*expressions[i], "L1");
            cFastPaths::Set(true);
            EXPECT_EQ(fast, plain);
            EXPECT_EQ(again, plain);
        }
    };
    cNodeQueue &q1 = *net.FindQueue("Q1");
    cNodeAct &load = *net.FindActivity("Load");
    expectSame("start");
    expectSame("nothing changed");
    cNodeAct &haul = *net.FindActivity("Haul");
    for (int *count : {&load.TotInst, &load.CurInst, &haul.TotInst, &haul.CurInst}) {
        *count += 5;
        expectSame("a count");
    }
    // Sums and differences at the ends of the range of an int.
    for (const int extreme : {INT_MAX, INT_MIN, -1}) {
        load.TotInst = extreme;
        expectSame("a count at an end of its range");
        haul.CurInst = ~extreme;
        expectSame("the other at the other end");
    }
    const double values[] = {std::nan(""), -0.0, 0.0, HUGE_VAL, -HUGE_VAL, 1e300, 0.5};
    for (const double value : values) {
        q1.CurCount = value;
        expectSame(std::to_string(value).c_str());
    }
    net.SaveValues()["x"] = std::nan("");
    expectSame("a named value");
    q1.Rename("Q9");
    net.FindQueue("Q2")->Rename("Q1");
    expectSame("renamed");
    Variable("nDraws", "Uniform(0,1)");
    expectSame("nDraws is a VARIABLE");
}

// While IF conditions are evaluated side by side the memo is neither read nor written (a sum of
// two counts is read as ever): every thread gets the value of the operands as they are, and the
// memo is right again afterwards.
TEST_F(FastPaths, MemoIsLeftAloneWhileConditionsRunOnSeveralThreads)
{
    cNodeQueue &q1 = *net.FindQueue("Q1");
    cNodeAct &load = *net.FindActivity("Load");
    // A memo, and two counts worked out at every evaluation: before, during and after.
    const struct
    {
        const char *text;
        int *count;
        int values[2];
        double results[2];
    } cases[] = {
        {"Q1.CurCount*2+Load.TotInst", nullptr, {}, {8, 10}}, // Q1 holds 4, then 5
        {"Load.TotInst-Load.CurInst>=1", &load.TotInst, {0, 1}, {0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const cExpression expression(c.text, true);
        const auto change = [&](int i) {
            if (c.count)
                *c.count = c.values[i];
            else
                q1.CurCount = 4 + i;
        };
        change(0);
        EXPECT_EQ(expression.Evaluate(), c.results[0]);
        change(1);
        constexpr int kThreads = 4;
        std::vector<int> wrong(kThreads, 0);
        {
            const cRandomStreams::tScopedParallel parallel(net.GetContext().GetStreams());
            const tNameBindingFreeze frozen;
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&expression, &wrong, &c, t] {
                    for (int i = 0; i < 2000; ++i)
                        wrong[std::size_t(t)] += expression.Evaluate() != c.results[1];
                });
            for (std::thread &thread : threads)
                thread.join();
        }
        EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
        EXPECT_EQ(expression.Evaluate(), c.results[1]);
        change(0);
        EXPECT_EQ(expression.Evaluate(), c.results[0]);
    }
}

// The postfix that GetPostfix reports is the compiled list, whatever was folded.
TEST(FastPathTexts, FoldingKeepsThePostfixTexts)
{
    const cExpression expression("(2+3)*4-1/3", true);
    EXPECT_EQ(expression.GetPostfix(),
              (std::vector<std::string>{"2", "3", "+", "4", "*", "1", "3", "/", "-"}));
    EXPECT_EQ(expression.Evaluate(), 19.666667);
}

} // namespace
