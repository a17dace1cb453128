#pragma once
// Networks built in code for the language tests: the element builders of the engine tests,
// plus statement execution, error capture and whole run commands through RunModel.
#include "engine/engine_fixture.h"
#include "language/cModelCode.h"
#include "language/cResults.h"
#include "language/cRunCommand.h"
#include "language/cStatement.h"

#include <map>
#include <string>
#include <vector>

class LanguageTest : public EngineTest
{
protected:
    static bool Exec(const std::string &text) { return cStatement(text).Execute(); }

    // The exception that the statement throws; a default one (code 0) when it throws none.
    static cException ErrorOf(const std::string &text)
    {
        try {
            Exec(text);
        } catch (const cException &e) {
            return e;
        }
        ADD_FAILURE() << "no exception from: " << text;
        return {};
    }

    void Parse(const std::string &code, bool declarationsOnly = false)
    {
        net.ParseCode(SplitLines(code), declarationsOnly);
    }

    // A run command as the window makes it, with the given model code; an error fails the test.
    void Run(const std::string &code, const tRunOptions &options = {})
    {
        try {
            RunModel(net, remoteLines, code, options);
        } catch (const cException &e) {
            ADD_FAILURE() << "code " << e.GetCode() << ": " << e.GetMessage();
        }
    }

    // The exception that ends the run command; a default one (code 0) when it ends well.
    cException RunError(const std::string &code, const tRunOptions &options = {})
    {
        try {
            RunModel(net, remoteLines, code, options);
        } catch (const cException &e) {
            return e;
        }
        ADD_FAILURE() << "no exception from the run of: " << code;
        return {};
    }

    // One loader, three trucks (individual resources) and a soil pile of six loads. Each
    // truck is loaded (the loader is free again at the end of the load), hauls, dumps, returns
    // and waits again; the run ends when the soil is gone and the last truck is back.
    struct tEarthmoving
    {
        cNodeQueue &ldrIdle;
        cNodeQueue &trkWait;
        cNodeQueue &soilPile;
        cNodeActCombi &load;
        cNodeActNormal &haul;
        cNodeActNormal &dump;
        cNodeActNormal &back;
    };

    tEarthmoving Earthmoving(const char *load = "2", const char *haul = "5", const char *dump = "1",
                             const char *back = "4")
    {
        cResType *loader = Generic("Loader");
        cResType *soil = Generic("Soil");
        cResType *truck = Compound("Truck", {"Trips"});
        tEarthmoving m{Queue("LdrIdle", loader),      Queue("TrkWait", truck),
                       Queue("SoilPile", soil),       Make<cNodeActCombi>("Load"),
                       Make<cNodeActNormal>("Haul"),  Make<cNodeActNormal>("Dump"),
                       Make<cNodeActNormal>("Return")};
        m.load.SetDurationText(load);
        m.haul.SetDurationText(haul);
        m.dump.SetDurationText(dump);
        m.back.SetDurationText(back);
        m.ldrIdle.SetInitialContentText("1");
        m.trkWait.SetInitialContentText("3");
        m.soilPile.SetInitialContentText("6");
        Connect(m.ldrIdle, m.load, "D1");
        Connect(m.soilPile, m.load, "D2");
        Connect(m.trkWait, m.load, "D3");
        Connect(m.load, m.ldrIdle, "R1");
        Connect(m.load, m.haul, "R2", truck);
        Connect(m.haul, m.dump, "R3", truck);
        Connect(m.dump, m.back, "R4", truck);
        Connect(m.back, m.trkWait, "R5");
        return m;
    }

    // The last run command's means by column name.
    std::map<std::string, double> MeansByName()
    {
        const std::vector<std::string> columns = GetResultColumns(net);
        const std::vector<double> means = GetResultMeans(net);
        EXPECT_EQ(columns.size(), means.size());
        std::map<std::string, double> byName;
        for (std::size_t i = 0; i < columns.size() && i < means.size(); ++i)
            byName.emplace(columns[i], means[i]);
        return byName;
    }

    std::vector<std::string> remoteLines;
};
