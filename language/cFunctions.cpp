/*
 * Turns uniform random draws into samples of the expression language's distributions. A function
 * row passes through Find to a small adapter, which picks the stream, and then to a sampler, which
 * puts the reversed values back in order and calls the public distribution method. Pert and Pertpg
 * are a ratio of two Gamma samples, and Gamma itself picks one of four methods by its shape. The
 * state touched is the caller's stream set, so the number and order of draws matter: adding,
 * dropping or swapping one changes what later calls on that stream return.
 */
#include "language/cFunctions.h"

#include "engine/cException.h"
#include "language/PowHalf.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kEuler = 2.718281828459045;
// Far beyond any real rejection run; only shapes the formulas cannot handle get there.
constexpr int kMaxGammaRejections = 100000;
// Whole shapes from 2 up to this one go to GammaProduct, whose draws grow with the shape; larger
// ones go to GammaTangent.
constexpr int kLargestProductShape = 19;
// Compared with s, the squared radius, so it covers points within 0.01 of the origin.
constexpr double kSmallNormalRadius = 0.0001;

// Being noreturn lets functions with a result end in a call to this without a return statement.
[[noreturn]] void Fail(const char *message)
{
    throw cException(eErrorCode::Expression, message);
}

// One stream of the set, drawn from in order.
struct tDraw
{
    cRandomStreams &streams;
    std::int32_t stream;

    double operator()() const { return streams.NextUniform(stream); }
    // Draws again on an exact 0, so one call may use up more than one number of the stream.
    double NonZero() const
    {
        double u = (*this)();
        while (u == 0)
            u = (*this)();
        return u;
    }
};

void CheckPert(double min, double mode, double max)
{
    if (min > mode || min > max || mode > max)
        Fail("Pert parameters need to be in ascending order");
}

// Steps 2 to 4 of Pert, after the parameters are checked.
double PertSample(double min, double mode, double max, const tDraw &draw)
{
    // A zero-width range has one possible value; the shape parameters would be 0/0.
    if (max == min)
        return min;
    const double range = max - min;
    // Both shapes lie between 1 and 5 and add up to 6. For min 0, mode 2, max 8 they are 4 * 2 / 8
    // + 1 = 2 and 4 * 6 / 8 + 1 = 4.
    const double alpha1 = 4 * (mode - min) / range + 1;
    const double alpha2 = 4 * (max - mode) / range + 1;
    const double g1 = cFunctions::Gamma(alpha1, 1, draw.streams, draw.stream);
    const double g2 = cFunctions::Gamma(alpha2, 1, draw.streams, draw.stream);
    // g1 / (g1 + g2) is a beta sample between 0 and 1, stretched here over min to max.
    return g1 / (g1 + g2) * range + min;
}

// Rejection sampling for shapes between 0 and 1: u1 picks the branch, x gives the candidate b, and
// a third draw accepts it with probability p. For alpha 0.5 the first branch is taken when u1 is
// below about 0.845; x = 0.25 then gives b = 0.0625 and p of about 0.94.
double GammaBelowOne(double alpha, const tDraw &draw)
{
    for (int i = 0; i < kMaxGammaRejections; ++i) {
        const double u1 = draw();
        // A zero here would give a sample of 0 in the first branch and the logarithm of 0 in the
        // second.
        const double x = draw.NonZero();
        double b = 0;
        double p = 0;
        if (kEuler / (alpha + kEuler) > u1) {
            b = std::pow(x, 1 / alpha);
            p = std::exp(-b);
        } else {
            b = 1 - std::log(x);
            p = std::pow(b, alpha - 1);
        }
        if (p > draw())
            return b;
    }
    Fail("Gamma distribution sampling did not converge.");
}

// For a whole alpha, the sum of alpha exponential samples, taken as one logarithm of the product
// of their draws.
double GammaProduct(double alpha, const tDraw &draw)
{
    double x = draw();
    for (int i = 1; i < int(alpha); ++i)
        x *= draw.NonZero();
    return -std::log(x);
}

// Rejection from a tangent-shaped candidate. Needs alpha above 1, since the acceptance test
// divides by alpha - 1.
double GammaTangent(double alpha, const tDraw &draw)
{
    const double root = std::sqrt(2 * alpha - 1);
    for (int i = 0; i < kMaxGammaRejections; ++i) {
        const double t = std::tan(std::numbers::pi * draw());
        const double b = root * t + alpha - 1;
        // The test of b comes first: it keeps the logarithm's argument positive, and a candidate
        // refused by it uses one draw, not two.
        if (b > 0 &&
            draw() <= std::exp((alpha - 1) * std::log(b / (alpha - 1)) - root * t) * (t * t + 1))
            return b;
    }
    Fail("Gamma distribution sampling did not converge.");
}

// The values come last argument first; the stream argument of an s-function is the last one.
template <int kCount> double Arg(const double *values, int index)
{
    return values[kCount - 1 - index];
}

// The plain row and the s-row of each sampling function, the s-row taking the stream from its
// last argument.
template <double (*kSample)(const double *, cRandomStreams &, std::int32_t)>
double Plain(const double *values, cRandomStreams &streams)
{
    return kSample(values, streams, 0);
}

template <double (*kSample)(const double *, cRandomStreams &, std::int32_t)>
double WithStream(const double *values, cRandomStreams &streams)
{
    // The stream is values[0] because the last argument comes first; stepping past it leaves the
    // layout of the plain row. sUniform(2, 5, 3) arrives as 3, 5, 2, and the sampler sees 5, 2.
    return kSample(values + 1, streams, streams.SelectStream(values[0]));
}

double SampleRnd(const double *, cRandomStreams &streams, std::int32_t s)
{
    return streams.NextUniform(s);
}

double SampleUniform(const double *v, cRandomStreams &streams, std::int32_t s)
{
    return cFunctions::Uniform(Arg<2>(v, 0), Arg<2>(v, 1), streams, s);
}

double SampleTriangular(const double *v, cRandomStreams &streams, std::int32_t s)
{
    return cFunctions::Triangular(Arg<3>(v, 0), Arg<3>(v, 1), Arg<3>(v, 2), streams, s);
}

double SamplePert(const double *v, cRandomStreams &streams, std::int32_t s)
{
    return cFunctions::Pert(Arg<3>(v, 0), Arg<3>(v, 1), Arg<3>(v, 2), streams, s);
}

double SamplePertpg(const double *v, cRandomStreams &streams, std::int32_t s)
{
    return cFunctions::Pertpg(Arg<3>(v, 0), Arg<3>(v, 1), Arg<3>(v, 2), streams, s);
}

double SampleExponential(const double *v, cRandomStreams &streams, std::int32_t s)
{
    return cFunctions::Exponential(v[0], streams, s);
}

double SampleGamma(const double *v, cRandomStreams &streams, std::int32_t s)
{
    return cFunctions::Gamma(Arg<2>(v, 0), Arg<2>(v, 1), streams, s);
}

double SampleNormal(const double *v, cRandomStreams &streams, std::int32_t s)
{
    return cFunctions::Normal(Arg<2>(v, 0), Arg<2>(v, 1), streams, s);
}

// The reserved rows and anything that is not a function row.
double NotRecognized(const double *, cRandomStreams &)
{
    Fail("Operator or Function not recognized.");
}

} // namespace

double cFunctions::Apply(eOperation function, const double *values, cRandomStreams &streams)
{
    cVectorState::ClearUpper(); // most functions call the maths library
    return Find(function)(values, streams);
}

// Never returns null: an unknown row gets NotRecognized, so the failure comes when the result is
// called, not here.
cFunctions::tImplementation cFunctions::Find(eOperation function)
{
    using enum eOperation;
    switch (function) {
    case Rnd: return Plain<SampleRnd>;
    case sRnd: return WithStream<SampleRnd>;
    case Uniform: return Plain<SampleUniform>;
    case sUniform: return WithStream<SampleUniform>;
    case Triangular: return Plain<SampleTriangular>;
    case sTriangular: return WithStream<SampleTriangular>;
    case Pert: return Plain<SamplePert>;
    case sPert: return WithStream<SamplePert>;
    case Pertpg: return Plain<SamplePertpg>;
    case sPertpg: return WithStream<SamplePertpg>;
    case Exponential: return Plain<SampleExponential>;
    case sExponential: return WithStream<SampleExponential>;
    case Gamma: return Plain<SampleGamma>;
    case sGamma: return WithStream<SampleGamma>;
    case Normal: return Plain<SampleNormal>;
    case sNormal: return WithStream<SampleNormal>;
    default: return NotRecognized;
    }
}

double cFunctions::ApplyFunction(const std::string &name, std::span<const double> values,
                                 cRandomStreams &streams)
{
    const tOperatorTable &table = cExpressionContext::OperatorTable();
    const auto it = table.find(name);
    if (it == table.end() || it->second.kind != tOperatorEntry::Function)
        Fail("Operator or Function not recognized.");
    // The samplers read fixed places through a bare pointer, so the count must be right before
    // Apply. The values are not reordered: they must already be last argument first.
    if (values.size() != std::size_t(it->second.argumentCount))
        Fail("Incorrect number of arguments.");
    return Apply(it->second.operation, values.data(), streams);
}

double cFunctions::Uniform(double min, double max, cRandomStreams &streams, std::int32_t stream)
{
    // Checked before the draw, so a failure leaves the stream where it was.
    if (min > max)
        Fail("Max>Min in Uniform distribution.");
    return streams.NextUniform(stream) * (max - min) + min;
}

double cFunctions::Triangular(double min, double mode, double max, cRandomStreams &streams,
                              std::int32_t stream)
{
    // The sample is drawn before the check and stays consumed when the check fails.
    const double u = streams.NextUniform(stream);
    if (mode > max || min > max || min > mode)
        Fail("Triangular distribution parameters need to be in ascending order");
    // Inverts the distribution function, split at the mode. For 0, 2, 8 the split is u = 0.25,
    // where the square roots of 4 and 36 make both branches give 2.
    if (u <= (mode - min) / (max - min))
        return min + PowHalf(u * (max - min) * (mode - min));
    return max - PowHalf((1 - u) * (max - min) * (max - mode));
}

double cFunctions::Pert(double min, double mode, double max, cRandomStreams &streams,
                        std::int32_t stream)
{
    CheckPert(min, mode, max);
    return PertSample(min, mode, max, tDraw{streams, stream});
}

double cFunctions::Pertpg(double low, double mode, double high, cRandomStreams &streams,
                          std::int32_t stream)
{
    // Treats low to high as the middle 90 percent of the range and adds 5 percent at each end,
    // cutting the lower end at 0. Low 10 and high 100 give d = 5 and the range 5 to 105; the mode
    // is checked against that wider range.
    const double d = (high - low) / 0.9 * 0.05;
    double lo = low - d;
    if (!(lo > 0))
        lo = 0;
    const double hi = high + d;
    CheckPert(lo, mode, hi);
    return PertSample(lo, mode, hi, tDraw{streams, stream});
}

double cFunctions::Exponential(double rate, cRandomStreams &streams, std::int32_t stream)
{
    // Taking 1 - u turns a draw of 0 into a sample of zero instead of an infinite one.
    return -std::log(1 - streams.NextUniform(stream)) / rate;
}

double cFunctions::Gamma(double shape, double scale, cRandomStreams &streams, std::int32_t stream)
{
    // The sampling loops below have no defined end for such shapes.
    if (!(shape > 0) || std::isinf(shape))
        Fail("Gamma distribution shape must be a finite number greater than 0.");
    const tDraw draw{streams, stream};
    if (shape < 1)
        return GammaBelowOne(shape, draw) * scale;
    if (shape == 1)
        return -std::log(1 - draw()) * scale;
    if (shape == std::floor(shape) && shape <= kLargestProductShape)
        return GammaProduct(shape, draw) * scale;
    return GammaTangent(shape, draw) * scale;
}

double cFunctions::Normal(double mean, double sd, cRandomStreams &streams, std::int32_t stream)
{
    const tDraw draw{streams, stream};
    double x = 0;
    double y = 0;
    double s = 0;
    do {
        x = 2 * draw() - 1;
        y = 2 * draw() - 1;
        s = x * x + y * y;
    } while (s >= 1 || x == 0 || y == 0);
    double logS = 0;
    if (s <= kSmallNormalRadius) {
        // Scale the pair by 2^-k so that the larger magnitude lies in [1, 2).
        int exponent = 0;
        std::frexp(std::max(std::fabs(x), std::fabs(y)), &exponent);
        const int k = exponent - 1;
        x = std::ldexp(x, -k);
        y = std::ldexp(y, -k);
        s = x * x + y * y;
        // The scaled s is the true one divided by 4^k, so k * log 4 restores its logarithm. For x
        // = 0.005 and y = 0.003, k is -8, the pair becomes 1.28 and 0.768, and logS is 0.801 -
        // 11.090 = -10.289, the logarithm of 0.000034.
        logS = std::log(s) + k * std::log(4.0);
    } else {
        logS = std::log(s);
    }
    // x / sqrt(s) is the same for the scaled pair. The second normal value that y could give is
    // not kept, so nothing carries over between calls.
    return mean + sd * x * std::sqrt(-2 * logS / s);
}
