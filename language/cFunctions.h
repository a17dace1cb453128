#pragma once
// The built-in functions of the expression language: the sampling distributions and their
// parameter checks. Stateless apart from the stream set handed in; draws go through
// cRandomStreams::NextUniform, so they are safe on several threads while its locking is on.
#include "language/cExpressionContext.h"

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
    static double Sample(const cConstantSample &sample, cRandomStreams &streams)
    {
        const double u = streams.NextUniform(0);
        if (sample.kind == cConstantSample::eKind::Uniform)
            return u * sample.range + sample.min;
        if (u <= sample.threshold)
            return sample.min + PowHalf(u * sample.range * sample.lower);
        return sample.max - PowHalf((1 - u) * sample.range * sample.upper);
    }

    // std::pow(y, 0.5) to the last bit, mostly without calling pow (see the definition).
    static double PowHalf(double y);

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
};
