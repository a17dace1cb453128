#pragma once
// Whole runs reduced to one text: the end time and every result mean to 17 significant digits,
// the number of trace lines with a hash of their text, and each print buffer's line count and
// hash. Two runs that agree on this text agree on every observable value. Used by the golden
// runs (stored texts) and by the comparisons of the fast paths with the plain ones.
#include "network_fixture.h"

#include "engine/cFastPaths.h"
#include "engine/cLink.h"
#include "language/cExpression.h"
#include "language/cNameResolver.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

class GoldenRun : public LanguageTest
{
protected:
    // Every fast path of the run on, or every one off (the plain paths they stand in for).
    static void SetFastPaths(bool on) { cFastPaths::Set(on); }

    static std::string Number(double value)
    {
        char buffer[64];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
        return std::string(buffer, result.ptr);
    }

    // FNV-1a over the bytes, in hexadecimal.
    static std::string Hash(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull)
    {
        for (unsigned char c : bytes)
            hash = (hash ^ c) * 1099511628211ull;
        char buffer[20];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, hash, 16);
        return std::string(buffer, result.ptr);
    }

    std::string ResultsDigest()
    {
        std::string digest;
        const std::vector<std::string> columns = GetResultColumns(net);
        const std::vector<double> means = GetResultMeans(net);
        for (std::size_t i = 0; i < columns.size() && i < means.size(); ++i)
            digest += columns[i] + "=" + Number(means[i]) + "\n";
        for (const auto &[name, text] : net.GetRunOutput().GetTexts())
            digest += "print " + name + " " + Hash(text) + "\n";
        return digest;
    }

    std::string TraceDigest()
    {
        std::string all;
        for (const std::string &line : net.GetTrace())
            all += line;
        return "trace " + std::to_string(net.GetTrace().size()) + " " + Hash(all) + "\n";
    }

    // One replication as the run command makes it, read before the engine is reset: the
    // results, the print buffers and the trace of the run.
    std::string RunOnce(const std::string &code)
    {
        std::srand(1); // the Fork's draws start from the runtime's default sequence
        net.SetRunning(1);
        net.StartResults();
        net.ParseCode(SplitLines(code), false);
        net.RunInitStatements();
        net.InitStatements().clear();
        net.AddInitialContents();
        net.RunInitStatements();
        net.CollectReplication();
        std::string digest = ResultsDigest() + TraceDigest();
        net.InitStatements().clear();
        net.ResetModel();
        return digest;
    }

    // A whole run command through RunModel; replications take their seeds from a fixed clock.
    std::string RunCommandDigest(const std::string &code)
    {
        std::srand(1);
        tRunOptions options;
        options.clockSeconds = [] { return std::int32_t(1000); };
        Run(code, options);
        return ResultsDigest();
    }

    // The earthmoving model of bench/compare.py: generic loaders, trucks and soil.
    std::string BenchEarthmoving(int trucks, int loaders, int loads, int seed = 1)
    {
        cResType *loader = Generic("Loader");
        cResType *soil = Generic("Soil");
        cResType *truck = Generic("Truck");
        Generic("Default");
        cNodeQueue &ldrIdle = Queue("LdrIdle", loader);
        cNodeQueue &soilPile = Queue("SoilPile", soil);
        cNodeQueue &trkWait = Queue("TrkWait", truck);
        auto &load = Make<cNodeActCombi>("Load");
        auto &haul = Make<cNodeActNormal>("Haul");
        auto &dump = Make<cNodeActNormal>("Dump");
        auto &back = Make<cNodeActNormal>("Return");
        ldrIdle.SetInitialContentText(std::to_string(loaders));
        soilPile.SetInitialContentText(std::to_string(std::max(1000000000, loads + loaders)));
        trkWait.SetInitialContentText(std::to_string(trucks));
        load.SetDurationText("Uniform(3,5)");
        haul.SetDurationText("Triangular(10,12,15)");
        dump.SetDurationText("Uniform(1,2)");
        back.SetDurationText("Triangular(8,10,12)");
        Connect(ldrIdle, load, "dLdr");
        Connect(soilPile, load, "dSoil");
        Connect(trkWait, load, "dTrk");
        Connect(load, ldrIdle, "rLdr");
        Connect(load, haul, "rHaul", truck);
        Connect(haul, dump, "rDump", truck);
        Connect(dump, back, "rReturn", truck);
        Connect(back, trkWait, "rTrk");
        const std::string done = "Load.TotInst-Load.CurInst";
        return "SEED " + std::to_string(seed) + ";\nSIMULATECONDITION " + done +
               ">=" + std::to_string(loads) +
               ";\nADDTORESULTS Ends Load.TotInst-Load.CurInst+Haul.TotInst-Haul.CurInst+"
               "Dump.TotInst-Dump.CurInst+Return.TotInst-Return.CurInst;\nADDTORESULTS Loads " +
               done + ";\n";
    }

    // Characterized trucks, a Fork, two Combis with computed priorities, a semaphore, draw and
    // release expressions, streams, hooks of every kind, VARIABLE, SAVEVALUE, IF and PRINT.
    std::string RichModel()
    {
        cResType *loader = Generic("Loader");
        cResType *soil = Generic("Soil");
        cResType *truck = Compound("Truck", {"Trips"});
        cNodeQueue &ldrIdle = Queue("LdrIdle", loader);
        cNodeQueue &soilPile = Queue("SoilPile", soil);
        cNodeQueue &trkWait = Queue("TrkWait", truck);
        cNodeQueue &dumped = Queue("Dumped", soil);
        cNodeQueue &parked = Queue("Parked", truck);
        auto &load = Make<cNodeActCombi>("Load");
        auto &service = Make<cNodeActCombi>("Service");
        auto &haul = Make<cNodeActNormal>("Haul");
        auto &split = Make<cNodeAuxFork>("Split");
        split.SetResType(truck);
        auto &dumpA = Make<cNodeActNormal>("DumpA");
        auto &dumpB = Make<cNodeActNormal>("DumpB");
        auto &back = Make<cNodeActNormal>("Return");
        ldrIdle.SetInitialContentText("2");
        soilPile.SetInitialContentText("400");
        trkWait.SetInitialContentText("6");
        parked.SetInitialContentText("1");
        load.SetDurationText("Uniform(3,5)");
        load.SetPriorityText("TrkWait.CurCount");
        service.SetDurationText("Exponential(0.5)+1");
        service.SetPriorityText("2.9");
        service.SetSemaphoreText("SimTime>20");
        haul.SetDurationText("Triangular(10,12,15)");
        dumpA.SetDurationText("Uniform(1,2)");
        dumpB.SetDurationText("Uniform(1,3)");
        back.SetDurationText("Triangular(8,10,12)");
        Connect(ldrIdle, load, "dLdr");
        Connect(soilPile, load, "dSoil").SetDrawAmtText("Uniform(1,3)");
        net.FindLink("dSoil")->SetDrawUntilText("nDraws>=2");
        Connect(trkWait, load, "dTrk").SetDrawOrderText("Uniform(0,1)");
        Connect(ldrIdle, service, "sLdr").SetEnoughText("PredNode.CurCount>=2");
        Connect(parked, service, "sPark");
        Connect(load, ldrIdle, "rLdr");
        Connect(load, haul, "rTrk", truck);
        Connect(load, haul, "rSoil", soil).SetReleaseAmtText("2");
        Connect(service, ldrIdle, "sBack");
        Connect(service, parked, "sPark2");
        Connect(haul, split, "hTrk");
        Connect(haul, dumped, "hSoil").SetReleaseAmtText("PredNode.Soil.Count");
        Connect(split, dumpA, "fA");
        Connect(split, dumpB, "fB").SetStrengthText("Uniform(0,2)");
        Connect(dumpA, back, "aBack", truck);
        Connect(dumpB, back, "bBack", truck);
        Connect(back, trkWait, "rHome").SetReleaseOrderText("Uniform(0,1)");
        return "SEED 7; STREAMS 2;\n"
               "SAVEVALUE trips 0; SAVEVALUE steps 0; SAVEVALUE last 0;\n"
               "VARIABLE busy Load.CurInst+Service.CurInst;\n"
               "SETATTRIBUTE DumpB Duration sUniform(1,3,1);\n"
               "ADDTORESULTS Trips trips; ADDTORESULTS Busy busy; ADDTORESULTS Steps steps;\n"
               "ADDTORESULTS Last last;\n"
               "SIMULATECONDITION SimTime>=300|Dumped.CurCount>=350;\n"
               "ONEND Return ASSIGN trips trips+1;\n"
               "ONSTART Load PRINT log \"load %d at %f\" Load.TotInst SimTime;\n"
               "BEFOREEND Haul PRINT haul \"%f held\" Haul.Soil.Count;\n"
               "ONENTRY Dumped ASSIGN last SimTime;\n"
               "BEFOREDRAWS Service PRINT svc \"service %f\" SimTime;\n"
               "ONFLOW fB ASSIGN steps steps+0;\n"
               "IF busy>2 SAVEVALUE peak SimTime;\n"
               "IF TrkWait.CurCount>=4 PRINT wait \"queue %d\" TrkWait.CurCount;\n"
               "AFTERTIMEADVANCE ASSIGN steps steps+1;\n";
    }
};

// A GoldenRun made with the fast paths and again with the plain paths alone:
// INSTANTIATE_TEST_SUITE_P(Paths, Fixture, ::testing::Values(true, false), PathName).
class GoldenRunOnBothPaths
    : public GoldenRun
    , public ::testing::WithParamInterface<bool>
{
protected:
    GoldenRunOnBothPaths() { SetFastPaths(GetParam()); }
    ~GoldenRunOnBothPaths() override { SetFastPaths(true); }

public:
    static std::string PathName(const ::testing::TestParamInfo<bool> &info)
    {
        return info.param ? "Fast" : "Plain";
    }
};
