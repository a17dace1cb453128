/*
 * Pins the random number layer from the bottom up: the generator step, the pairing of two outputs
 * into one uniform sample, seeds and numbered streams, the distribution functions, and the faster
 * square root and prepared samples. Expected values are recomputed independently with plain
 * division, std::pow or a twin stream set given the same seed. Many tests also read the next
 * sample of a stream after the call under test, because its position shows how many samples that
 * call consumed. The fixture's expressions and its direct draws share the stream set of one
 * network, so statement order inside a test decides which sample a call receives.
 */
#include "tests/language/expression_checks.h"
#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "language/DrawPrepared.h"
#include "language/cExpression.h"
#include "language/cFunctions.h"
#include "language/cNumberText.h"
#include "language/cRandomStreams.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The first three samples of stream 0 after seed 1, compared for exact equality. The index doubles
// as a draw counter: reading element 1 next means that exactly one sample has been taken since
// seeding.
constexpr double kSeedOneSamples[] = {0.08519885256797011, 0.8933561117999614, 0.1900609844064881};
constexpr const char *kNotRecognized = "Operator or Function not recognized.";

// Builds a fresh set per call, so the result depends on the seed alone. Tests use it to state that
// a derived stream equals stream 0 of some other seed.
double FirstSample(std::int32_t seed)
{
    cRandomStreams streams;
    streams.SetSeed(seed);
    return streams.NextUniform(0);
}

// A model whose stream set the expressions draw from, seeded with 1.
class ModelStreams : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every test here begins at
    // kSeedOneSamples[0].
    ModelStreams() { streams.SetSeed(1); }

    // Without the check evaluation, which would draw samples of its own.
    double Eval(const std::string &text) { return cExpression(text, true).Evaluate(); }

    // Must stay declared before the reference below, whose initializer already calls into it.
    cNetwork network;
    cRandomStreams &streams = network.GetContext().GetStreams();
};

} // namespace

TEST(RandomStreams, ReferenceSamples)
{
    cRandomStreams streams;
    streams.SetSeed(1);
    for (const double expected : kSeedOneSamples)
        EXPECT_EQ(streams.NextUniform(0), expected);
    // Reseeding restarts the sequence even though three samples were already drawn.
    streams.SetSeed(12345);
    EXPECT_EQ(streams.NextUniform(0), 0.7270046058822381);
    streams.SetSeed(1);
    streams.SetStreams(3);
    // Drawing from stream 1 first shows that it leaves stream 0 where it was.
    EXPECT_EQ(streams.NextUniform(1), 0.33059248559765264);
    EXPECT_EQ(streams.NextUniform(0), kSeedOneSamples[0]); // stream 0 restarted from the seed
}

// The generator step folds the product instead of dividing: it must give the division's result
// for every state, tried here at the edges, along a long run of the generator and spread evenly.
TEST(RandomStreams, GeneratorStepEqualsTheDivision)
{
    // The product needs 64 bits: 48271 * 2147483646 is about 1.04e14, far beyond 32 bits.
    const auto division = [](std::uint32_t state) {
        return std::uint32_t(std::uint64_t(state) * 48271 % 2147483647);
    };
    // NextOutput advances its argument in place, hence the copy. A failed ASSERT returns from this
    // lambda only, so the loops around it keep going.
    auto check = [&](std::uint32_t state) {
        std::uint32_t stepped = state;
        cRandomStreams::NextOutput(stepped);
        ASSERT_EQ(stepped, division(state)) << state;
    };
    // 44488 is the last state whose product stays below the modulus (48271 * 44488 = 2147480248)
    // and 44489 the first whose product passes it (2147528519), so the pair straddles the point
    // where reduction begins. The others are the top of the state range and 2^30.
    for (std::uint32_t state : {1u, 2u, 44488u, 44489u, 2147483646u, 2147483645u, 1073741824u})
        check(state);
    std::uint32_t state = 1;
    for (int i = 0; i < 3000000; ++i) {
        check(state);
        // Advances with the reference division rather than the step under test, so one wrong step
        // cannot lead the run onto other states.
        state = division(state);
    }
    // A stride of 997 tries about 2.15 million states across the whole range.
    for (std::uint64_t state = 1; state < 2147483647; state += 997)
        check(std::uint32_t(state));
}

// A draw divides its pair's number by 511 through a multiplication: along long runs of several
// streams it must give what the division gives, rejections included.
TEST(RandomStreams, DrawsEqualTheDivisionOfTheirPair)
{
    for (const std::int32_t seed : {1, 12345, -7, 2147483646}) {
        cRandomStreams streams;
        streams.SetSeed(seed);
        // Starts from the same state as the set, so the reference loop and NextUniform walk the
        // generator in step.
        std::uint32_t state = cRandomStreams::SeedState(seed);
        for (int i = 0; i < 1000000; ++i) {
            std::uint64_t b = 0;
            // Outputs lie in 1..2147483646, so minus 1 they are two digits in base 2147483646, the
            // first output being the low one. The pair's number stays below about 4.6117e18, and
            // the bound 511 * 2^53 cuts off roughly one pair in 512, so a million draws meet
            // around two thousand rejections.
            do {
                const std::uint64_t x1 = cRandomStreams::NextOutput(state);
                const std::uint64_t x2 = cRandomStreams::NextOutput(state);
                b = (x2 - 1) * 2147483646 + (x1 - 1);
            } while (b >= 511 * (std::uint64_t(1) << 53));
            // Below the bound b / 511 is less than 2^53, so the conversion to double and the
            // scaling are both exact and the sample lies in [0, 1).
            ASSERT_EQ(streams.NextUniform(0), double(b / 511) * 0x1p-53) << seed << " " << i;
        }
    }
}

TEST(RandomStreams, SeedIsTakenUnsignedModuloTheModulus)
{
    // -1 is 4294967295 = 2 * (2^31 - 1) + 1; -2 and 2^31 - 1 leave 0, which becomes 1.
    for (const std::int32_t seed : {0, -1, -2, 2147483647}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(FirstSample(seed), kSeedOneSamples[0]);
    }
    // The counterpart to the loop: a seed that does not reduce to 1 must give a different sample.
    EXPECT_NE(FirstSample(2), kSeedOneSamples[0]);
}

// Two sets made at once (as two run commands within one second are) start from different
// seeds in the generator's state range.
TEST(RandomStreams, ConstructionSeedsDifferEvenWithinOneSecond)
{
    const cRandomStreams first;
    const cRandomStreams second;
    EXPECT_NE(first.GetSeed(), second.GetSeed());
    for (const cRandomStreams *streams : {&first, &second}) {
        EXPECT_GE(streams->GetSeed(), 1);
        EXPECT_LE(streams->GetSeed(), 2147483646);
        // Numbered streams do not exist until SetStreams is called; stream 0 is not counted.
        EXPECT_EQ(streams->GetStreamCount(), 0);
    }
}

TEST(RandomStreams, StreamsDeriveFromTheSeedWithWraparound)
{
    cRandomStreams streams;
    const std::int32_t seed = std::numeric_limits<std::int32_t>::max() - 5;
    streams.SetSeed(seed);
    streams.SetStreams(2);
    // Stream k is seeded with seed + k * 100000. Here 2147483642 + 200000 = 2147683642 exceeds the
    // signed maximum and becomes -2147283654. The sum is formed unsigned because signed overflow
    // is undefined.
    const auto wrapped = std::int32_t(std::uint32_t(2 * 100000) + std::uint32_t(seed));
    // Guards the test itself: if the chosen seed did not wrap, the next check would prove nothing
    // about wraparound.
    EXPECT_LT(wrapped, 0);
    EXPECT_EQ(streams.NextUniform(2), FirstSample(wrapped));
    // A count of 2 means the numbers 0, 1 and 2 are all usable.
    EXPECT_EQ(streams.GetStreamCount(), 2);
}

TEST(RandomStreams, SeedAfterStreamsChangesStreamZeroOnly)
{
    cRandomStreams streams;
    streams.SetSeed(1);
    streams.SetStreams(3);
    // Streams 1 to 3 keep the seeds derived from 1 when SetStreams ran, so a SetSeed meant to
    // govern them has to come before it. Stream 3 still starts from 3 * 100000 + 1 = 300001.
    streams.SetSeed(7);
    EXPECT_EQ(streams.NextUniform(0), FirstSample(7));
    EXPECT_EQ(streams.NextUniform(1), 0.33059248559765264);
    EXPECT_EQ(streams.NextUniform(3), FirstSample(300001));
}

TEST(RandomStreams, StreamSelection)
{
    cRandomStreams streams;
    EXPECT_EQ(streams.SelectStream(0.5), 0);
    EXPECT_EQ(streams.SelectStream(1), 0); // before STREAMS only stream 0 exists
    streams.SetStreams(2);
    struct Case
    {
        double argument;
        std::int32_t stream;
    };
    // With two numbered streams, the argument is cut to its whole part and used if it is 1 or 2.
    // Anything else, including negative numbers and not-a-number, falls back to stream 0 instead
    // of raising an error.
    const Case cases[] = {{0, 0}, {1, 1},  {2.7, 2},  {2.999, 2},       {3, 0},
                          {5, 0}, {-1, 0}, {-0.5, 0}, {std::nan(""), 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(streams.SelectStream(c.argument), c.stream);
    }
    // A negative count leaves stream 0 alone, so the argument 1 that was valid above now falls
    // back.
    streams.SetStreams(-3);
    EXPECT_EQ(streams.SelectStream(1), 0);
}

TEST(RandomStreams, RejectedPairIsDiscardedAndTheStreamAdvances)
{
    // Equals 511 * 2^53, the largest multiple of 511 * 2^53 that fits below the number of possible
    // pairs.
    constexpr std::uint64_t kBound = 4602678819172646912ull;
    // The first seed whose first pair of outputs lies at or above the bound.
    std::uint32_t seed = 1;
    for (;; ++seed) {
        std::uint32_t state = cRandomStreams::SeedState(std::int32_t(seed));
        const std::uint64_t x1 = cRandomStreams::NextOutput(state);
        const std::uint64_t x2 = cRandomStreams::NextOutput(state);
        if ((x2 - 1) * 2147483646 + (x1 - 1) >= kBound)
            break;
    }
    // Replays the found seed and skips its rejected pair. The sample must come from outputs three
    // and four together; pairing output two with output three would give another value.
    std::uint32_t state = cRandomStreams::SeedState(std::int32_t(seed));
    cRandomStreams::NextOutput(state);
    cRandomStreams::NextOutput(state);
    const std::uint64_t x3 = cRandomStreams::NextOutput(state);
    const std::uint64_t x4 = cRandomStreams::NextOutput(state);
    const std::uint64_t b = (x4 - 1) * 2147483646 + (x3 - 1);
    // The second pair has to be acceptable itself, otherwise the expected value below would not be
    // the first sample.
    ASSERT_LT(b, kBound);
    EXPECT_EQ(FirstSample(std::int32_t(seed)), double(b / 511) * 0x1p-53);
}

TEST(RandomStreams, LockedDrawsOnSeveralThreadsLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kDraws = 20000;
    cRandomStreams shared;
    shared.SetSeed(99);
    {
        // Locking lasts as long as this object. It is declared before the threads, and they are
        // joined inside the block, so no draw runs after locking ends.
        const cRandomStreams::tScopedParallel parallel(shared);
        EXPECT_TRUE(shared.IsLocking());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&shared] {
                for (int i = 0; i < kDraws; ++i)
                    shared.NextUniform(0);
            });
        for (std::thread &thread : threads)
            thread.join();
    }
    EXPECT_FALSE(shared.IsLocking());
    cRandomStreams sequential;
    sequential.SetSeed(99);
    // Which thread receives which sample varies from run to run, but the total of 80000 draws does
    // not. Equal next samples therefore show that no step was lost or repeated.
    for (int i = 0; i < kThreads * kDraws; ++i)
        sequential.NextUniform(0);
    EXPECT_EQ(shared.NextUniform(0), sequential.NextUniform(0));
}

TEST_F(ModelStreams, RndGivesTheRoundedReferenceSamples)
{
    // Evaluation rounds to six decimals: 0.08519885... becomes 0.085199.
    EXPECT_EQ(Eval("Rnd()"), 0.085199);
    EXPECT_EQ(Eval("Rnd()"), 0.893356);
    // At the end of an expression the bare name still draws: 2 * 0.19006098... = 0.38012196...,
    // rounded to 0.380122.
    EXPECT_EQ(Eval("2*Rnd"), 0.380122);
}

TEST_F(ModelStreams, CheckEvaluationOfSetTextDraws)
{
    // The expression is never evaluated here. Constructing it without the second argument runs the
    // check evaluation, which takes the first sample from the model's own stream.
    const cExpression expression("Rnd()");
    EXPECT_EQ(streams.NextUniform(0), kSeedOneSamples[1]);
}

TEST_F(ModelStreams, FunctionNameWithoutBracketDrawsNothing)
{
    Eval("Rnd*2"); // an operand name, not the function
    EXPECT_EQ(streams.NextUniform(0), kSeedOneSamples[0]);
}

TEST_F(ModelStreams, ParameterChecksRaiseTheirMessages)
{
    // (0-1)^0.5 gives not-a-number and 10^400 overflows to infinity, so the Gamma rows cover
    // shapes that a plain comparison with 0 would not all catch.
    ExpectRefusals({
        {"Uniform(6,5)", "Max>Min in Uniform distribution."},
        {"sUniform(6,5,0)", "Max>Min in Uniform distribution."},
        {"Triangular(2,1,3)", "Triangular distribution parameters need to be in ascending order"},
        {"Triangular(1,3,2)", "Triangular distribution parameters need to be in ascending order"},
        {"Pert(1,2,1)", "Pert parameters need to be in ascending order"},
        {"sPert(2,1,3,0)", "Pert parameters need to be in ascending order"},
        {"Pertpg(30,20,10)", "Pert parameters need to be in ascending order"},
        {"Gamma(0,1)", "Gamma distribution shape must be a finite number greater than 0."},
        {"Gamma(0-1,1)", "Gamma distribution shape must be a finite number greater than 0."},
        {"Gamma((0-1)^0.5,1)", "Gamma distribution shape must be a finite number greater than 0."},
        {"sGamma(10^400,1,0)", "Gamma distribution shape must be a finite number greater than 0."},
    });
}

TEST_F(ModelStreams, ReservedNamesCompileButAreNotRecognized)
{
    for (const char *text :
         {"Beta(2,3)", "sBeta(1,2,3)", "Erlang(1,2)", "sErlang(1,2,3)", "NormalInv(1,2,3)",
          "StdNormalInv(1)", "ScaledBeta(1,2,3,4)", "sScaledBeta(1,2,3,4,5)"}) {
        SCOPED_TRACE(text);
        cExpression expression("1");
        // Compiling without the check succeeds; the refusal appears only once the text is
        // evaluated.
        EXPECT_TRUE(expression.SetText(text, true));
        EXPECT_EQ(Refusal(text).GetMessage(), std::string(kNotRecognized) + " in '" + text + "'");
    }
}

TEST_F(ModelStreams, ApplyByNameChecksTheNumberOfValues)
{
    const double one[] = {1};
    try {
        cFunctions::ApplyFunction("Uniform", one, streams);
        ADD_FAILURE() << "applied";
    } catch (const cException &e) {
        EXPECT_EQ(e.GetMessage(), "Incorrect number of arguments.");
    }
    const double maxFirst[] = {3, 3}; // last argument first
    // Equal limits are accepted, and the result is that limit whatever the sample.
    EXPECT_EQ(cFunctions::ApplyFunction("Uniform", maxFirst, streams), 3);
}

TEST_F(ModelStreams, UniformChecksBeforeDrawingAndTriangularAfter)
{
    Refusal("Uniform(6,5)");
    // This draw receives the first sample, which proves the refused Uniform took none, and it
    // moves the stream on so that the refused Triangular takes the second.
    EXPECT_EQ(streams.NextUniform(0), kSeedOneSamples[0]);
    Refusal("Triangular(2,1,3)"); // consumes the second sample
    EXPECT_EQ(streams.NextUniform(0), kSeedOneSamples[2]);
}

TEST_F(ModelStreams, TriangularFallsOnTheSideOfTheModeThatTheSampleSelects)
{
    // The mode sits at (5 - 0) / (10 - 0) = 0.5 of the range. The first sample, 0.085, is under it
    // and gives sqrt(0.085 * 10 * 5), about 2.06; the second, 0.893, is over it and gives 10 -
    // sqrt(0.107 * 50), about 7.69.
    const double below = Eval("Triangular(0,5,10)");
    EXPECT_EQ(below, cNumberText::Round6(std::pow(kSeedOneSamples[0] * 10 * 5, 0.5)));
    const double above = Eval("Triangular(0,5,10)");
    EXPECT_EQ(above, cNumberText::Round6(10 - std::pow((1 - kSeedOneSamples[1]) * 50, 0.5)));
    EXPECT_LT(below, 5);
    EXPECT_GT(above, 5);
}

TEST_F(ModelStreams, ZeroWidthPertRangesGiveTheirValueWithoutDrawing)
{
    EXPECT_EQ(Eval("Pert(5,5,5)"), 5);
    EXPECT_EQ(Eval("Pertpg(5,5,5)"), 5);
    EXPECT_EQ(Eval("Pert(1,1,3)") >= 1, true); // a shape of 1 is accepted
    // Pert(1,1,3) above did draw, so the stream is put back before checking that a zero-width
    // range leaves it untouched.
    streams.SetSeed(1);
    Eval("Pert(2,2,2)");
    EXPECT_EQ(streams.NextUniform(0), kSeedOneSamples[0]);
}

TEST_F(ModelStreams, ZeroRateGivesAnInfinity)
{
    EXPECT_EQ(Eval("Exponential(0)"), std::numeric_limits<double>::infinity());
    // The infinity survives further arithmetic and comparison inside an expression rather than
    // raising an error.
    EXPECT_EQ(Eval("Exponential(0)*2>1"), 1);
}

TEST_F(ModelStreams, StreamArgumentSelectsTheStream)
{
    streams.SetStreams(2);
    // A twin set with the same seed and stream count. Uniform(0,1) returns the sample itself, so
    // the values can be compared directly; stream 5 does not exist and falls back to 0, and 2.7
    // selects 2.
    cRandomStreams expected;
    expected.SetSeed(1);
    expected.SetStreams(2);
    EXPECT_EQ(Eval("sUniform(0,1,5)"), cNumberText::Round6(expected.NextUniform(0)));
    EXPECT_EQ(Eval("sUniform(0,1,2.7)"), cNumberText::Round6(expected.NextUniform(2)));
    EXPECT_EQ(Eval("sRnd(1)"), cNumberText::Round6(expected.NextUniform(1)));
}

TEST_F(ModelStreams, PertpgWidensTheRangeAndClipsItAtZero)
{
    double lowest = 1e9;
    double highest = -1e9;
    for (int i = 0; i < 50000; ++i) {
        // Each side is widened by 29 / 0.9 * 0.05, about 1.61. The lower end would be 1 - 1.61 =
        // -0.61 and is clipped to 0, while the upper end becomes about 31.61.
        const double value = cFunctions::Pertpg(1, 2, 30, streams, 0);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LT(lowest, 1); // below low: the range was widened
    EXPECT_LE(highest, 30 + 29 / 0.9 * 0.05);
}

namespace {

struct cMoments
{
    const char *name;
    std::function<double(cRandomStreams &)> sample;
    double mean;
    double variance;
    double kurtosis; // fourth standardised moment, for the bound on the variance
};

// Beta-PERT over [min, max] with the given shapes.
cMoments PertMoments(const char *name, std::function<double(cRandomStreams &)> sample, double min,
                     double max, double a1, double a2)
{
    const double range = max - min;
    const double sum = a1 + a2;
    // Mean and variance of a beta variable stretched over the range. Pert(1,2,6) has shapes 1.8
    // and 4.2, so its mean is 1 + 5 * 1.8 / 6 = 2.5 and its variance 25 * 7.56 / (36 * 7) = 0.75.
    // The kurtosis 3 lies above the true value for both shape pairs used below, which makes the
    // tolerance slightly wider.
    return {name, std::move(sample), min + range * a1 / sum,
            range * range * a1 * a2 / (sum * sum * (sum + 1)), 3};
}

} // namespace

TEST_F(ModelStreams, DistributionsHaveTheirMeansAndVariances)
{
    using F = cFunctions;
    // Pertpg(10,20,30) spreads over about 8.89 to 31.11, and its central mode gives both shapes
    // the value 3.
    const double pgLow = 10 - 20 / 0.9 * 0.05;
    const double pgHigh = 30 + 20 / 0.9 * 0.05;
    // Gamma takes shape and scale: mean shape * scale, variance shape * scale^2, kurtosis 3 + 6 /
    // shape. Its rows cover shapes below, at and above 1. Exponential takes a rate, and Normal a
    // standard deviation.
    const cMoments cases[] = {
        {"Uniform(2,5)", [](cRandomStreams &s) { return F::Uniform(2, 5, s, 0); }, 3.5, 0.75, 1.8},
        {"Triangular(1,3,7)", [](cRandomStreams &s) { return F::Triangular(1, 3, 7, s, 0); },
         11.0 / 3, 28.0 / 18, 2.4},
        {"Exponential(0.5)", [](cRandomStreams &s) { return F::Exponential(0.5, s, 0); }, 2, 4, 9},
        {"Gamma(0.5,2)", [](cRandomStreams &s) { return F::Gamma(0.5, 2, s, 0); }, 1, 2, 15},
        {"Gamma(1,3)", [](cRandomStreams &s) { return F::Gamma(1, 3, s, 0); }, 3, 9, 9},
        {"Gamma(3,2)", [](cRandomStreams &s) { return F::Gamma(3, 2, s, 0); }, 6, 12, 5},
        {"Gamma(2.5,1)", [](cRandomStreams &s) { return F::Gamma(2.5, 1, s, 0); }, 2.5, 2.5, 5.4},
        {"Gamma(25,0.5)", [](cRandomStreams &s) { return F::Gamma(25, 0.5, s, 0); }, 12.5, 6.25,
         3.24},
        {"Normal(10,2)", [](cRandomStreams &s) { return F::Normal(10, 2, s, 0); }, 10, 4, 3},
        PertMoments(
            "Pert(1,2,6)", [](cRandomStreams &s) { return F::Pert(1, 2, 6, s, 0); }, 1, 6, 1.8,
            4.2),
        PertMoments(
            "Pertpg(10,20,30)", [](cRandomStreams &s) { return F::Pertpg(10, 20, 30, s, 0); },
            pgLow, pgHigh, 3, 3),
    };
    constexpr int kSamples = 200000;
    constexpr double kStandardErrors = 5;
    // The cases draw one after another from the same seeded stream, so results repeat exactly, but
    // adding or reordering a case changes the samples of those after it.
    for (const cMoments &c : cases) {
        SCOPED_TRACE(c.name);
        double sum = 0;
        double squares = 0;
        for (int i = 0; i < kSamples; ++i) {
            const double value = c.sample(streams);
            sum += value;
            squares += value * value;
        }
        const double mean = sum / kSamples;
        const double variance = (squares - kSamples * mean * mean) / (kSamples - 1);
        // For Normal(10,2) this allows 5 * sqrt(4 / 200000), about 0.022, on the mean, and the
        // next check about 0.063 on the variance.
        EXPECT_NEAR(mean, c.mean, kStandardErrors * std::sqrt(c.variance / kSamples));
        EXPECT_NEAR(variance, c.variance,
                    kStandardErrors * c.variance * std::sqrt((c.kurtosis - 1) / kSamples));
    }
}

// The square root of a triangular sample skips pow where it may: it must give pow's double in
// every case, near exact squares and near the midpoints between two roots above all, where
// the two could part.
TEST(RandomStreams, PowHalfIsPowToTheBit)
{
    // Comparing bits tells 0.0 from -0.0, which matters because pow(-0.0, 0.5) is +0 while a plain
    // square root keeps the sign. Likewise pow gives +infinity for -infinity, where a square root
    // gives not-a-number.
    const auto same = [](double y) {
        const double expected = std::pow(y, 0.5);
        const double got = PowHalf(y);
        return std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(got);
    };
    std::mt19937_64 random(20261218);
    // Any bit pattern: every magnitude and sign, subnormals, infinities, not-a-number.
    for (int i = 0; i < 2000000; ++i) {
        const double y = std::bit_cast<double>(random());
        // Not-a-number inputs are exempt since their bits need not match.
        ASSERT_TRUE(same(y) || std::isnan(y)) << y;
    }
    for (const double y : {0.0, -0.0, 1.0, 4.0, 0.25, 0x1p-900, 0x1p900, 0x1.8p-900, 0x1p-1074,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::infinity(), -1.0})
        ASSERT_TRUE(same(y)) << y;
    // Squares of doubles and squares of the midpoints between neighbours, and a few last
    // places either side: roots right at a double and right between two.
    std::uniform_real_distribution<double> roots(1e-3, 1e6);
    for (int i = 0; i < 500000; ++i) {
        const double s = roots(random);
        const double midpoint = s + (std::nextafter(s, 2 * s) - s) / 2;
        for (const double base : {s * s, midpoint * midpoint}) {
            double y = base;
            // Steps three doubles down, so the seven checks that follow run from three below the
            // base to three above it.
            for (int k = 0; k < 3; ++k)
                y = std::nextafter(y, 0.0);
            for (int k = 0; k < 7; ++k, y = std::nextafter(y, 2 * base))
                ASSERT_TRUE(same(y)) << y;
        }
    }
    // What the earthmoving durations take the root of.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The product a Triangular(10,12,15) sample takes the root of below its mode: range 5 times
    // the distance 2 from minimum to mode.
    for (int i = 0; i < 1000000; ++i)
        ASSERT_TRUE(same(unit(random) * 5.0 * 2.0)) << i;
    // Roots between 0.38 and 0.47 of a last place from the square root: the edge of what is
    // taken without pow (0.455) and either side of it, over every magnitude that is.
    std::uniform_real_distribution<double> exponent(-900.0, 900.0);
    int edge = 0;
    while (edge < 1000000) {
        const double y = std::ldexp(unit(random) + 1.0, int(exponent(random)));
        const double s = std::sqrt(y);
        const double lastPlace = std::nextafter(s, 2 * s) - s;
        // fma yields s * s - y with a single rounding, keeping the small difference that a
        // separate multiplication would lose. Since s * s - y is about 2 * s times the error of s,
        // the division gives that error in last places, at most about 0.5.
        const double offset = std::fabs(std::fma(s, s, -y)) / (2 * s * lastPlace);
        if (offset < 0.38 || offset > 0.47)
            continue;
        // Counts accepted values only, so a full million fall inside the band.
        ++edge;
        ASSERT_TRUE(same(y)) << y;
    }
}

// A prepared Uniform or Triangular against its function row, before any rounding: the same
// bits and the same stream positions over many draws; parameters whose check fails are not
// prepared, and other functions are not either.
TEST(RandomStreams, PreparedSampleIsTheFunctionRowToTheBit)
{
    struct cCase
    {
        eOperation function;
        std::vector<double> values; // last argument first, as the evaluator passes them
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Besides ordinary ranges, the rows hold zero widths, a mode on either limit, infinity and
    // not-a-number. All of them must be prepared, since the parameter checks do not refuse them.
    const cCase cases[] = {
        {eOperation::Uniform, {5, 3}},
        {eOperation::Uniform, {2, 1}},
        {eOperation::Uniform, {0.3, -7}},
        {eOperation::Uniform, {1, 1}},
        {eOperation::Uniform, {1, nan}},
        {eOperation::Uniform, {inf, 1}},
        {eOperation::Triangular, {15, 12, 10}},
        {eOperation::Triangular, {12, 10, 8}},
        {eOperation::Triangular, {4.7, 2.3, 1.1}},
        {eOperation::Triangular, {1, 0, 0}},
        {eOperation::Triangular, {1, 1, 0}},
        {eOperation::Triangular, {1, 1, 1}},
        {eOperation::Triangular, {1, nan, 0}},
        {eOperation::Triangular, {-1, -2.5, -3}},
    };
    for (const cCase &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.function)) + " " + std::to_string(c.values[0]));
        tPreparedSample sample;
        ASSERT_TRUE(PrepareSample(c.function, c.values.data(), sample));
        cRandomStreams prepared, row;
        prepared.SetSeed(7);
        row.SetSeed(7);
        const cFunctions::tImplementation implementation = cFunctions::Find(c.function);
        for (int i = 0; i < 200000; ++i) {
            const double expected = implementation(c.values.data(), row);
            // Bits are compared because a not-a-number result never equals itself as a double.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(DrawPrepared(sample, prepared)),
                      std::bit_cast<std::uint64_t>(expected))
                << i;
        }
        // Equal next samples show that both ways consumed the same number of draws.
        EXPECT_EQ(prepared.NextUniform(0), row.NextUniform(0));
    }
    tPreparedSample sample;
    // Also last argument first: row 0 reads as Uniform(5,3), whose limits are reversed, and rows 1
    // to 3 are Triangular parameters out of ascending order.
    const double refused[][3] = {{3, 5, 0}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}};
    EXPECT_FALSE(PrepareSample(eOperation::Uniform, refused[0], sample));
    for (int k = 1; k < 4; ++k)
        EXPECT_FALSE(PrepareSample(eOperation::Triangular, refused[k], sample)) << k;
    // Row 0 would be valid here, as sUniform(0,5,3) and as Normal(5,3), so these two refusals come
    // from the function and not from its parameters.
    EXPECT_FALSE(PrepareSample(eOperation::sUniform, refused[0], sample));
    EXPECT_FALSE(PrepareSample(eOperation::Normal, refused[0], sample));
}
