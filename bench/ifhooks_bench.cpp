// The IF hooks after one time advance: the conditions evaluated on the worker pool against
// the plain path (every fast path off, the conditions one after another), for a few and for
// many hooks.
#include "engine/cFastPaths.h"
#include "engine/cNetwork.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"
#include "language/cModelCode.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void RunIfHooks(benchmark::State &state, bool parallel)
{
    cNetwork network;
    auto queue = std::make_shared<cNodeQueue>();
    queue->Rename("Q1");
    network.AddElement(queue);
    queue->SetResType(network.AddResType(std::make_unique<cResTypeGen>("Soil")));
    std::string code;
    // Conditions that never hold: the cost measured is the evaluation, not the statements.
    for (int i = 0; i < state.range(0); ++i)
        code += "IF Q1.CurCount+SimTime*" + std::to_string(i) + ">1000000 SAVEVALUE x 1;\n";
    network.ParseCode({code}, false);
    cFastPaths::Set(parallel);
    for (auto _ : state)
        network.RunIfHooks();
    cFastPaths::Set(true);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK_CAPTURE(RunIfHooks, Plain, false)->Arg(2)->Arg(8)->Arg(64)->Arg(1024)->Arg(8192);
BENCHMARK_CAPTURE(RunIfHooks, Parallel, true)->Arg(2)->Arg(8)->Arg(64)->Arg(1024)->Arg(8192);
