// The parts of one engine cycle on their own: an ENOUGH "PredNode.CurCount" in its draw link's
// context, the end condition of the peer benchmark against a Combi, the calendar's schedule
// and pop with many instances in flight, one generic draw and one generic release.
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
        queue = Add<cNodeQueue>("TrkWait");
        queue->SetResType(soil);
        load = Add<cNodeActCombi>("Load");
        haul = Add<cNodeActNormal>("Haul");
        draw = Link(*queue, *load, "dTrk", nullptr);
        release = Link(*load, *haul, "rHaul", soil);
        net.SetRunning(1);
        queue->Receive(std::make_unique<cResGen>(soil, 1e12));
    }
    template <class T> T *Add(const std::string &name)
    {
        auto element = std::make_shared<T>();
        element->Rename(name);
        net.AddElement(element);
        return element.get();
    }
    cLink *Link(cNode &from, cNode &to, const std::string &name, cResType *type)
    {
        auto link = std::make_shared<cLink>(name);
        net.AddElement(link);
        if (type)
            link->SetResType(type);
        link->SetPredecessor(&from);
        link->SetSuccessor(&to);
        return link.get();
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
    cActInstance haul("Haul", 0, nullptr, 0.0, tResPool{});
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
