// Evaluation speed of compiled expressions: a sampling function, a long arithmetic expression,
// and the six-decimal rounding against its text form.
#include "engine/cNetwork.h"
#include "language/cExpression.h"
#include "language/cNumberText.h"

#include <benchmark/benchmark.h>

namespace {

void EvaluateText(benchmark::State &state, const char *text)
{
    cNetwork network;
    network.GetContext().GetStreams().SetSeed(1);
    const cExpression expression(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(expression.Evaluate());
}

void Round6(benchmark::State &state)
{
    double value = 0.1234567891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cNumberText::Round6(value));
        value += 1.000000123;
    }
}

void Round6ViaText(benchmark::State &state)
{
    double value = 0.1234567891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cNumberText::Round6ViaText(value));
        value += 1.000000123;
    }
}

void Compile(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cExpression("Uniform(3,5)*2+Triangular(1,2,4)", true));
}

} // namespace

BENCHMARK_CAPTURE(EvaluateText, Uniform, "Uniform(3,5)");
BENCHMARK_CAPTURE(EvaluateText, Normal, "Normal(10,2)");
BENCHMARK_CAPTURE(EvaluateText, Pert, "Pert(1,2,6)");
BENCHMARK_CAPTURE(EvaluateText, LongArithmetic,
                  "(1+2*3-4/5)^2%7+[(8-2)*(3+1)]/6-2.5*4+(9>3)&(2<=2)|0+100/3*3");
BENCHMARK_CAPTURE(EvaluateText, Literal, "5.25");
BENCHMARK(Round6);
BENCHMARK(Round6ViaText);
BENCHMARK(Compile);
