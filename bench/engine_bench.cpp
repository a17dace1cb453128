// Run speed of the engine: the earthmoving model of the peer benchmarks built in code (trucks
// wait for a loader, Load Uniform(3,5), Haul Triangular(10,12,15), Dump Uniform(1,2), Return
// Triangular(8,10,12)), reported as activity ends per second; and a calendar with 100 000
// instances in flight.
#include "bench/cBenchModel.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeActNormal.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Owns a complete network that is ready for Simulate() once constructed. load and acts are plain
// pointers to elements registered in net, so they are valid only as long as this object lives.
struct tEarthmoving
{
    tEarthmoving(double trucks, double loaders, int loads)
    {
        cResType *loader = net.AddResType(std::make_unique<cResTypeGen>("Loader"));
        cResType *soil = net.AddResType(std::make_unique<cResTypeGen>("Soil"));
        cResType *truck = net.AddResType(std::make_unique<cResTypeGen>("Truck"));
        auto &ldrIdle = AddElement<cNodeQueue>(net, "LdrIdle");
        auto &pile = AddElement<cNodeQueue>(net, "SoilPile");
        auto &trkWait = AddElement<cNodeQueue>(net, "TrkWait");
        ldrIdle.SetResType(loader);
        pile.SetResType(soil);
        trkWait.SetResType(truck);
        load = &AddElement<cNodeActCombi>(net, "Load");
        auto &haul = AddElement<cNodeActNormal>(net, "Haul");
        auto &dump = AddElement<cNodeActNormal>(net, "Dump");
        auto &back = AddElement<cNodeActNormal>(net, "Return");
        AddLink(net, ldrIdle, *load, "dLdr", nullptr);
        AddLink(net, pile, *load, "dSoil", nullptr);
        AddLink(net, trkWait, *load, "dTrk", nullptr);
        // Links between two activities name the truck type outright, since neither end is a queue
        // with a type set; links touching a queue pass null.
        AddLink(net, *load, haul, "rHaul", truck);
        AddLink(net, *load, ldrIdle, "rLdr", nullptr);
        AddLink(net, haul, dump, "rDump", truck);
        AddLink(net, dump, back, "rReturn", truck);
        AddLink(net, back, trkWait, "rTrk", nullptr);
        load->SetDurationText("Uniform(3,5)");
        haul.SetDurationText("Triangular(10,12,15)");
        dump.SetDurationText("Uniform(1,2)");
        back.SetDurationText("Triangular(8,10,12)");
        net.ResetRun();
        net.SetRunning(1);
        // A fixed seed gives each newly built model the same starting point for its random draws.
        net.GetContext().GetStreams().SetSeed(1);
        // Started minus current instances is the number of finished loads. With loads = 200000 the
        // text reads "Load.TotInst-Load.CurInst>=200000".
        net.EndCondition().SetText("Load.TotInst-Load.CurInst>=" + std::to_string(loads));
        ldrIdle.Receive(std::make_unique<cResGen>(loader, loaders));
        // For 200000 loads this leaves 5000 units per load, so the pile outlasts the run if a load
        // draws no more than that.
        pile.Receive(std::make_unique<cResGen>(soil, 1000000000.0));
        trkWait.Receive(std::make_unique<cResGen>(truck, trucks));
        acts = {load, &haul, &dump, &back};
    }
    // Adds up finished instances over the four activities: one with 12 started and 2 in progress
    // counts 10.
    double Ends() const
    {
        double ends = 0;
        for (const cNodeAct *act : acts)
            ends += act->TotInst - act->CurInst;
        return ends;
    }
    cNetwork net;
    cNodeActCombi *load = nullptr;
    std::vector<cNodeAct *> acts;
};

// The arguments are trucks, loaders and loads. Each iteration needs a fresh model, as a run uses
// it up; building, counting and destroying it happen while the clock is paused, so only Simulate()
// is timed.
void Earthmoving(benchmark::State &state)
{
    double ends = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<tEarthmoving>(state.range(0), state.range(1),
                                                    static_cast<int>(state.range(2)));
        state.ResumeTiming();
        model->net.Simulate();
        state.PauseTiming();
        ends += model->Ends();
        model.reset();
        state.ResumeTiming();
    }
    // kIsRate divides the total by the measured time: 800000 ends in 2 seconds are reported as
    // 400000 per second.
    state.counters["ends_per_s"] = benchmark::Counter(ends, benchmark::Counter::kIsRate);
}

// 100 000 instances scheduled at once, then ended in end-time order.
void ManyInFlight(benchmark::State &state)
{
    cNetwork net;
    auto &act = AddElement<cNodeActNormal>(net, "Act");
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        net.ResetRun();
        net.SetRunning(1);
        // 7919 shares no factor with 100000, so the values 0 to 99999 each occur once, in
        // scattered order: 0, 7919, 15838 and so on. The product is an int, which limits n to
        // about 271000.
        for (int i = 0; i < n; ++i)
            act.StartInstance({}, 0.0, (i * 7919) % n);
        // Drains the calendar, so the next iteration starts with nothing in flight.
        while (net.AdvanceTime()) { }
        benchmark::DoNotOptimize(act.TotInst);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

// Both cases have ten trucks per loader and the same number of loads; the second has a fleet 1000
// times larger.
BENCHMARK(Earthmoving)
    ->Args({10, 1, 200000})
    ->Args({10000, 1000, 200000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ManyInFlight)->Arg(100000)->Unit(benchmark::kMillisecond);
