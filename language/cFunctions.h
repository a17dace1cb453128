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
