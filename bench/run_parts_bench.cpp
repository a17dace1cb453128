// The parts of one engine cycle on their own: an ENOUGH "PredNode.CurCount" in its draw link's
// context, the end condition of the peer benchmark against a Combi, the calendar's schedule
// and pop with many instances in flight, one generic draw and one generic release.
#include "bench/cBenchModel.h"
#include "engine/cActInstance.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeActNormal.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"
#include "language/cExpression.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

// A queue feeding a Combi through a draw link, and a release link from the Combi to a Normal.
struct tParts
{
    tParts()
    {
        soil = net.AddResType(std::make_unique<cResTypeGen>("Soil"));
        queue = &AddElement<cNodeQueue>(net, "TrkWait");
        queue->SetResType(soil);
        load = &AddElement<cNodeActCombi>(net, "Load");
        haul = &AddElement<cNodeActNormal>(net, "Haul");
        draw = &AddLink(net, *queue, *load, "dTrk", nullptr);
        release = &AddLink(net, *load, *haul, "rHaul", soil);
        net.SetRunning(1);
        queue->Receive(std::make_unique<cResGen>(soil, 1e12));
    }

    cNetwork net;
    cResType *soil = nullptr;
    cNodeQueue *queue = nullptr;
    cNodeActCombi *load = nullptr;
    cNodeActNormal *haul = nullptr;
    cLink *draw = nullptr;
    cLink *release = nullptr;
};

void EnoughInALinksContext(benchmark::State &state)
{
    tParts parts;
    for (auto _ : state)
        benchmark::DoNotOptimize(parts.draw->EvaluateEnough());
}

void EndCondition(benchmark::State &state)
{
    tParts parts;
    const cExpression condition("Load.TotInst-Load.CurInst>=200000");
    for (auto _ : state)
        benchmark::DoNotOptimize(condition.Evaluate());
}

void CalendarScheduleAndPop(benchmark::State &state)
{
    cEventCalendar calendar;
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> duration(3.0, 30.0);
    cActInstance haul(0, nullptr, 0.0, tResPool{});
    cActInstance *instance = &haul;
    double now = 0.0;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        calendar.Schedule(instance, now + duration(random));
    for (auto _ : state) {
        now = calendar.FirstTime();
        benchmark::DoNotOptimize(calendar.PopFirst());
        calendar.Schedule(instance, now + duration(random));
    }
    calendar.Clear();
}

void GenericDraw(benchmark::State &state)
{
    tParts parts;
    for (auto _ : state)
        benchmark::DoNotOptimize(parts.draw->Draw());
    parts.net.ResetTrace();
}

void GenericRelease(benchmark::State &state)
{
    tParts parts;
    for (auto _ : state) {
        parts.load->AddResource(std::make_unique<cResGen>(parts.soil, 1.0));
        parts.haul->BeginReceive();
        parts.release->Release();
        parts.haul->Clear();
        parts.load->Clear();
    }
}

} // namespace

BENCHMARK(EnoughInALinksContext);
BENCHMARK(EndCondition);
BENCHMARK(CalendarScheduleAndPop)->Arg(10)->Arg(10000);
BENCHMARK(GenericDraw);
BENCHMARK(GenericRelease);
