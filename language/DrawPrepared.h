#pragma once
// Preparing and drawing a tPreparedSample: the same bits and stream positions as the function
// row gives. Included only by the sources that prepare or draw one (the SIMD code stays out of
// the headers the rest of the program includes).
#include "language/PowHalf.h"
#include "language/cExpressionContext.h"
#include "language/cRandomStreams.h"
#include "language/tPreparedSample.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// False, with nothing prepared, for any other function or a check that fails (the row then
// raises its message at every call, Triangular after its draw). values come last argument
// first, as the evaluator pops them.
inline bool PrepareSample(eOperation function, const double *values, tPreparedSample &sample)
{
    using eKind = tPreparedSample::eKind;
    if (function == eOperation::Uniform) {
        const double min = values[1], max = values[0];
        if (min > max)
            return false;
        sample = {eKind::Uniform, min, max, max - min, 0.0, 0.0, 0.0};
        return true;
    }
    if (function == eOperation::Triangular) {
        const double min = values[2], mode = values[1], max = values[0];
        if (mode > max || min > max || min > mode)
            return false;
        const double range = max - min;
        sample = {eKind::Triangular, min, max, range, mode - min, max - mode, (mode - min) / range};
        return true;
    }
    return false;
}

// tKind, when given, is the sample's kind, so that it is not tested.
template <tPreparedSample::eKind tKind = tPreparedSample::eKind::None>
inline double DrawPrepared(const tPreparedSample &sample, cRandomStreams &streams)
{
    using enum tPreparedSample::eKind;
    const double u = streams.NextUniform(0);
    if ((tKind == None ? sample.kind : tKind) == Uniform)
        return u * sample.range + sample.min;
    if (u <= sample.threshold)
        return sample.min + PowHalf(u * sample.range * sample.lower);
    return sample.max - PowHalf((1 - u) * sample.range * sample.upper);
}

// The same for a Triangular whose ends lie from 2^-20 to 2^20, without a branch on the side
// the sample falls on (half of them would go the unforeseen way): the comparison's mask picks
// the operands, one root is taken, and max - s is max + (-s), exact for the finite, positive
// values such a sample has. Such a sample's root is of 0 or of a value from 2^-200 to 2^42,
// where PowHalf's range needs no test.
inline double DrawOrdinaryTriangular(const tPreparedSample &sample, cRandomStreams &streams)
{
#if defined(__SSE2__)
    const double u = streams.NextUniform(0);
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
    return DrawPrepared<tPreparedSample::eKind::Triangular>(sample, streams);
#endif
}
