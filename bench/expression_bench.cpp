// Evaluation speed of compiled expressions: the shapes a simulation run evaluates most (an end
// condition over activity statistics, with its operands unchanged and changing, sampled
// durations, the link expressions PredNode.CurCount, nDraws and 1, with the link's own name
// and with a copy of it), a long arithmetic expression, and the six-decimal rounding against
// its text form.
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"
#include "language/cExpression.h"
#include "language/cNumberText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void EvaluateText(benchmark::State &state, const char *text)
{
    cNetwork network;
    network.GetContext().GetStreams().SetSeed(1);
    const cExpression expression(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(expression.Evaluate());
}

// A queue SoilPile drawn from by the Combi Load through the link dSoil, as in the earthmoving
// model; the expression is evaluated on behalf of contextName. With changing, Load.TotInst
// grows before every evaluation, so that no kept result holds. With ownName, the context is the
// link's own name, as the link passes it; otherwise a copy of its text.
void EvaluateInModel(benchmark::State &state, const char *text, const char *contextName,
                     bool changing = false, bool ownName = false)
{
    cNetwork network;
    network.GetContext().GetStreams().SetSeed(1);
    cResType *soil = network.AddResType(std::make_unique<cResTypeGen>("Soil"));
    auto pile = std::make_shared<cNodeQueue>();
    pile->Rename("SoilPile");
    network.AddElement(pile);
    pile->SetResType(soil);
    auto load = std::make_shared<cNodeActCombi>();
    load->Rename("Load");
    network.AddElement(load);
    auto link = std::make_shared<cLink>("dSoil");
    network.AddElement(link);
    link->SetPredecessor(pile.get());
    link->SetSuccessor(load.get());
    pile->Receive(std::make_unique<cResGen>(soil, 1000.0));
    const cExpression expression(text, false, contextName);
    const std::string copy = contextName;
    const std::string &context = ownName ? link->Name() : copy;
    for (auto _ : state) {
        if (changing)
            ++load->TotInst;
        benchmark::DoNotOptimize(expression.Evaluate(context));
    }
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
BENCHMARK_CAPTURE(EvaluateText, Triangular, "Triangular(10,12,15)");
BENCHMARK_CAPTURE(EvaluateText, Normal, "Normal(10,2)");
BENCHMARK_CAPTURE(EvaluateText, Pert, "Pert(1,2,6)");
BENCHMARK_CAPTURE(EvaluateText, LongArithmetic,
                  "(1+2*3-4/5)^2%7+[(8-2)*(3+1)]/6-2.5*4+(9>3)&(2<=2)|0+100/3*3");
BENCHMARK_CAPTURE(EvaluateText, Literal, "5.25");
BENCHMARK_CAPTURE(EvaluateInModel, EndCondition, "Load.TotInst-Load.CurInst>=200000", "");
BENCHMARK_CAPTURE(EvaluateInModel, EndConditionChanging, "Load.TotInst-Load.CurInst>=200000", "",
                  true);
BENCHMARK_CAPTURE(EvaluateInModel, NameTimesNumber, "SoilPile.CurCount*2", "");
BENCHMARK_CAPTURE(EvaluateInModel, PredNodeCurCount, "PredNode.CurCount", "dSoil");
BENCHMARK_CAPTURE(EvaluateInModel, PredNodeCurCountOwnName, "PredNode.CurCount", "dSoil", false,
                  true);
BENCHMARK_CAPTURE(EvaluateInModel, DrawCount, "nDraws", "dSoil");
BENCHMARK_CAPTURE(EvaluateInModel, DrawCountOwnName, "nDraws", "dSoil", false, true);
BENCHMARK_CAPTURE(EvaluateInModel, One, "1", "dSoil");
BENCHMARK(Round6);
BENCHMARK(Round6ViaText);
BENCHMARK(Compile);
