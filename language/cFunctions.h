#pragma once
// The built-in functions of the expression language: the sampling distributions and their
// parameter checks. Stateless apart from the stream set handed in; draws go through
// cRandomStreams::NextUniform, so they are safe on several threads while its locking is on.
#include "language/cExpressionContext.h"
#include "language/cVectorState.h"

#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstdint>
#include <span>
#include <string>


class cFunctions
{
public:
    // Applies a function row to exactly its table count of values, last argument first (the
    // order in which the evaluator pops them). Reserved rows raise "Operator or Function not
    // recognized.".
    static double Apply(eOperation function, const double *values, cRandomStreams &streams);
    // A function row's implementation, called as Apply calls it; found once when an expression
    // is compiled, so that evaluating it skips the dispatch by row.
    using tImplementation = double (*)(const double *values, cRandomStreams &streams);
    static tImplementation Find(eOperation function);
    // By name: also checks the number of values ("Incorrect number of arguments.").
    static double ApplyFunction(const std::string &name, std::span<const double> values,
                                cRandomStreams &streams);

    // A Uniform or Triangular of numbers on stream 0 whose parameter check passes, prepared
    // once: the differences and the Triangular's threshold are the doubles that every call
    // works out again, so that Sample gives the bits the function row gives and draws alike.
    struct cConstantSample
    {
        enum class eKind : std::uint8_t { None, Uniform, Triangular };

        eKind kind = eKind::None;
        double min = 0.0;
        double max = 0.0;
        double range = 0.0;     // max - min
        double lower = 0.0;     // mode - min
        double upper = 0.0;     // max - mode
        double threshold = 0.0; // lower / range
    };
    // False, with nothing prepared, for any other function or a check that fails (the row then
    // raises its message at every call, Triangular after its draw). values as for Apply.
    static bool Prepare(eOperation function, const double *values, cConstantSample &sample);
    // tKind, when given, is the sample's kind, so that it is not tested.
    template <cConstantSample::eKind tKind = cConstantSample::eKind::None>
    static double Sample(const cConstantSample &sample, cRandomStreams &streams)
    {
        using enum cConstantSample::eKind;
        const double u = streams.NextUniform(0);
        if ((tKind == None ? sample.kind : tKind) == Uniform)
            return u * sample.range + sample.min;
        if (u <= sample.threshold)
            return sample.min + PowHalf(u * sample.range * sample.lower);
        return sample.max - PowHalf((1 - u) * sample.range * sample.upper);
    }

    // The same for a Triangular whose ends lie from 2^-20 to 2^20, without a branch on the
    // side the sample falls on (half of them would go the unforeseen way): the comparison's
    // mask picks the operands, one root is taken, and max - s is max + (-s), exact for the
    // finite, positive values such a sample has. Such a sample's root is of 0 or of a value
    // from 2^-200 to 2^42, where PowHalf's range needs no test.
    static double SampleOrdinaryTriangular(const cConstantSample &sample, cRandomStreams &streams)
    {
        const double u = streams.NextUniform(0);
#if defined(__SSE2__)
        const __m128d low = _mm_cmple_sd(_mm_set_sd(u), _mm_set_sd(sample.threshold));
        const auto pick = [low](double a, double b) {
            return _mm_or_pd(_mm_and_pd(low, _mm_set_sd(a)), _mm_andnot_pd(low, _mm_set_sd(b)));
        };
        const double side = _mm_cvtsd_f64(pick(u, 1 - u));
        const double factor = _mm_cvtsd_f64(pick(sample.lower, sample.upper));
        const double y = side * sample.range * factor;
        // The instruction itself: std::sqrt would test for a negative value, to set errno.
        const double s = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(y)));
        const __m128d root = _mm_set_sd(RootOrPow(y, s));
        const __m128d signedRoot = _mm_xor_pd(root, _mm_andnot_pd(low, _mm_set_sd(-0.0)));
        return _mm_cvtsd_f64(_mm_add_sd(pick(sample.min, sample.max), signedRoot));
#else
        return Sample<cConstantSample::eKind::Triangular>(sample, streams);
#endif
    }

    // std::pow(y, 0.5) to the last bit, mostly without calling pow. The square root is
    // correctly rounded; pow(y, 0.5) is within 0.54 of a last place of the exact root. So where
    // the exact root lies less than 0.455 of a last place from the square root (its other
    // neighbour more than 0.545 away), both are the same double, and only the rest (a root near
    // the midpoint of two doubles, a root that is a power of two, whose lower neighbour is
    // nearer, and the far ranges) is left to pow. Inline, so that a sample calls nothing else.
    static double PowHalf(double y)
    {
        // Zero, negative, tiny, huge and not-a-number values are left to pow.
        if (y >= 0x1p-900 && y <= 0x1p900)
            return RootOrPow(y, std::sqrt(y));
        cVectorState::ClearUpper();
        return std::pow(y, 0.5);
    }
    // PowHalf past its range test: s is the square root of y, which is 0 (whose root has no
    // mantissa bits, so that pow is asked) or lies from 2^-900 to 2^900.
    static double RootOrPow(double y, double s)
    {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(s);
        constexpr std::uint64_t kMantissa = (std::uint64_t(1) << 52) - 1;
        // The exact root is s - r / (2 s), and a last place of s is 2^(exponent - 52).
        const double r = SquareLess(s, y);
        const double lastPlace = std::bit_cast<double>(bits & ~kMantissa) * 0x1p-52;
        if ((bits & kMantissa) != 0 && std::fabs(r) < 0.91 * s * lastPlace)
            return s;
        cVectorState::ClearUpper();
        return std::pow(y, 0.5);
    }

    // The distributions, arguments in the order the user writes them.
    static double Uniform(double min, double max, cRandomStreams &streams, std::int32_t stream);
    static double Triangular(double min, double mode, double max, cRandomStreams &streams,
                             std::int32_t stream);
    static double Pert(double min, double mode, double max, cRandomStreams &streams,
                       std::int32_t stream);
    static double Pertpg(double low, double mode, double high, cRandomStreams &streams,
                         std::int32_t stream);
    static double Exponential(double rate, cRandomStreams &streams, std::int32_t stream);
    static double Gamma(double shape, double scale, cRandomStreams &streams, std::int32_t stream);
    static double Normal(double mean, double sd, cRandomStreams &streams, std::int32_t stream);

private:
    // s * s - y exactly, for the square root s of y between 2^-900 and 2^900: the exact value
    // needs no more than 53 bits. The product is split into a double and its exact error
    // (halves of 26 and 27 bits multiply without rounding, and nothing underflows here), and
    // the double lies so close to y that their difference is exact, so one addition finishes.
    // The same as one fused multiply-add, without a call where the processor has none.
    static double SquareLess(double s, double y)
    {
        constexpr double kSplitter = 0x1p27 + 1;
        const double scaled = kSplitter * s;
        const double high = scaled - (scaled - s);
        const double low = s - high;
        const double product = s * s;
        const double error = ((high * high - product) + 2 * high * low) + low * low;
        return (product - y) + error;
    }
};
