// The engine and the language do what the model says: routing, durations, conditions on other
// queues, residues of generic amounts, numbers with exponents, whole integers in PRINT, and
// every statistic name the Help lists.
#include "golden_model.h"

#include "engine/cNodeAuxDynafork.h"
#include "engine/cNodeAuxFork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Each case runs with the fast paths and again with the plain paths alone.
class ModelMeaning : public GoldenRunOnBothPaths
{
protected:
    static cException ErrorOfChoice(cNode &node)
    {
        try {
            cNodeAuxFork::ChooseByDraw(node, 0, false);
        } catch (const cException &e) {
            return e;
        }
        ADD_FAILURE() << "no exception from the choice";
        return {};
    }

    // Gen releases one part per cycle of 1 into the router, which sends it on to A or B.
    template <class tRouter> tRouter &Router(int parts)
    {
        cResType *part = Generic("Part");
        cResType *token = Generic("Tok");
        cNodeQueue &src = Queue("Src", part);
        cNodeQueue &tok = Queue("Tok", token);
        auto &gen = Make<cNodeActCombi>("Gen");
        auto &router = Make<tRouter>("R");
        router.SetResType(part);
        src.SetInitialContentText(std::to_string(parts));
        tok.SetInitialContentText("1");
        gen.SetDurationText("1");
        Connect(src, gen, "LSrc");
        Connect(tok, gen, "LTok");
        Connect(gen, router, "LGenR", part);
        Connect(gen, tok, "LGenTok");
        return router;
    }
};

INSTANTIATE_TEST_SUITE_P(Paths, ModelMeaning, ::testing::Values(true, false),
                         GoldenRunOnBothPaths::PathName);

// A successor that receives nothing from a Fork or Dynafork wave does not start: instances
// and parts add up to what went in.
TEST_P(ModelMeaning, RoutedSuccessorsStartOnlyWithSomething)
{
    for (bool dynafork : {true, false}) {
        SCOPED_TRACE(dynafork ? "Dynafork" : "Fork");
        net.ClearElements();
        net.ClearResTypes();
        cNode &router = dynafork ? static_cast<cNode &>(Router<cNodeAuxDynafork>(10))
                                 : static_cast<cNode &>(Router<cNodeAuxFork>(10));
        cResType *part = net.FindResType("Part");
        for (const char *side : {"A", "B"}) {
            auto &normal = Make<cNodeActNormal>(std::string("N") + side);
            normal.SetDurationText("2");
            Connect(router, normal, std::string("LF") + side, part);
            Connect(normal, Queue(std::string("Q") + side, part), std::string("LO") + side);
        }
        Run("");
        const auto means = MeansByName();
        EXPECT_EQ(means.at("NA.TotInst") + means.at("NB.TotInst"), 10);
        EXPECT_EQ(means.at("QA.TotCount") + means.at("QB.TotCount"), 10);
    }
}

// A link of strength 0 (or less) is never chosen, whatever the draw.
TEST_P(ModelMeaning, ClosedForkLinksAreNeverChosen)
{
    cNodeAuxFork &fork = Router<cNodeAuxFork>(1);
    cResType *part = net.FindResType("Part");
    cLink &closed = Connect(fork, Queue("QClosed", part), "LA", part);
    cLink &open = Connect(fork, Queue("QOpen", part), "LB", part);
    closed.SetExpressionText("STRENGTH", "0");
    for (int k : {0, 1, 16384, 32767})
        EXPECT_EQ(cNodeAuxFork::ChooseByDraw(fork, k, false), &open) << k;
    closed.SetExpressionText("STRENGTH", "0-2");
    EXPECT_EQ(cNodeAuxFork::ChooseByDraw(fork, 0, false), &open);
    open.SetExpressionText("STRENGTH", "0");
    EXPECT_EQ(ErrorOfChoice(fork).GetCode(), 2);
}

// A negative duration is refused with the activity and the value, as one that is not a number.
TEST_P(ModelMeaning, NegativeDurationsAreRefused)
{
    cNodeQueue &trucks = Queue("Trucks", Generic("Truck"));
    auto &dump = Make<cNodeActCombi>("Dump");
    trucks.SetInitialContentText("1");
    dump.SetDurationText("0-3");
    Connect(trucks, dump, "LT");
    const cException e = RunError("");
    EXPECT_EQ(e.GetCode(), 2);
    EXPECT_EQ(e.GetMessage(), "The duration of activity Dump is negative: -3.000000.");
}

// A Combi whose ENOUGH reads another queue is attempted again once that queue has changed.
TEST_P(ModelMeaning, EnoughOnAnotherQueueIsAttemptedAgain)
{
    cNodeQueue &crew = Queue("Crew", Generic("Crew"));
    cNodeQueue &forms = Queue("Forms", Generic("Form"));
    cNodeQueue &concrete = Queue("Concrete", Generic("Concrete"));
    auto &build = Make<cNodeActCombi>("Build");
    auto &pour = Make<cNodeActCombi>("Pour");
    crew.SetInitialContentText("1");
    concrete.SetInitialContentText("5");
    build.SetDurationText("10");
    pour.SetDurationText("2");
    Connect(crew, build, "LCrew");
    Connect(build, forms, "LForms");
    Connect(concrete, pour, "LConc").SetExpressionText("ENOUGH", "Forms.CurCount>0");
    Run("");
    const auto means = MeansByName();
    EXPECT_EQ(means.at("Pour.TotInst"), 5);
    EXPECT_EQ(means.at("SimTime"), 12);
}

// Activity.Duration is the named activity's duration: its instance being worked on, else its
// latest; 0 before it ever started.
TEST_P(ModelMeaning, DurationIsTheNamedActivitys)
{
    cResType *truck = Generic("Truck");
    cNodeQueue &trucks = Queue("Trucks", truck);
    auto &load = Make<cNodeActCombi>("Load");
    auto &haul = Make<cNodeActNormal>("Haul");
    auto &dump = Make<cNodeActNormal>("Dump");
    trucks.SetInitialContentText("1");
    load.SetDurationText("3");
    haul.SetDurationText("10");
    dump.SetDurationText("Haul.Duration*0.5");
    Connect(trucks, load, "LT");
    Connect(load, haul, "LH", truck);
    Connect(haul, dump, "LD", truck);
    Connect(dump, Queue("Back", truck), "LB");
    Run("ONEND Haul PRINT log \"%f %f\" Load.Duration Haul.Duration;");
    EXPECT_EQ(*net.GetRunOutput().FindText("log"), "3.000000 10.000000\n");
    EXPECT_EQ(MeansByName().at("Dump.AveDur"), 5);
}

// Generic residue left by floating-point draws is no content: 12 in steps of 1.2 is 10 loads.
TEST_P(ModelMeaning, DrawResidueIsNoContent)
{
    cNodeQueue &soil = Queue("SoilPile", Generic("Soil"));
    cNodeQueue &trucks = Queue("TrkWait", Generic("Truck"));
    auto &load = Make<cNodeActCombi>("Load");
    soil.SetInitialContentText("12");
    trucks.SetInitialContentText("1");
    load.SetDurationText("1");
    Connect(soil, load, "LSoil").SetExpressionText("DRAWAMT", "1.2");
    Connect(trucks, load, "LTrk");
    Connect(load, trucks, "LBack");
    Run("");
    const auto means = MeansByName();
    EXPECT_EQ(means.at("Load.TotInst"), 10);
    EXPECT_EQ(means.at("SoilPile.CurCount"), 0);
}

// Every name the Help lists reads its statistic; a word an existing element does not answer
// is an error naming both.
TEST_P(ModelMeaning, HelpNamesResolveAndUnknownOnesFail)
{
    cNodeQueue &q = Queue("Q", Generic("Part"));
    cNodeQueue &crew = Queue("Crew", Generic("Crew"));
    auto &haul = Make<cNodeActCombi>("Haul");
    q.SetInitialContentText("3");
    crew.SetInitialContentText("1");
    haul.SetDurationText("2");
    Connect(q, haul, "LQ");
    Connect(crew, haul, "LC");
    Connect(haul, crew, "LB");
    const struct
    {
        const char *name;
        double value;
    } cases[] = {
        {"Haul.MaxDur", 2},          {"Haul.MinDur", 2},
        {"Haul.SDDur", 0},           {"Haul.FirstStart", 0},
        {"Haul.LastStart", 4},       {"Haul.AveInter", 2},
        {"Haul.MinInter", 2},        {"Haul.MaxInter", 2},
        {"Haul.SDInter", 0},         {"Haul.InContext", 0},
        {"Q.MaxCount", 3},           {"Q.MinCount", 0},
        {"Q.AveCount", 1},           {"Q.MaxCont", 3},
        {"Crew.LastAmtReceived", 1}, {"Q.SDCount", std::sqrt(2.0 / 3.0)},
    };
    const auto column = [](std::string name) {
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    };
    std::string code;
    for (const auto &c : cases)
        code += "ADDTORESULTS " + column(c.name) + ' ' + c.name + ";\n";
    Run(code);
    const auto means = MeansByName();
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(means.at(column(c.name)), c.value) << c.name;

    for (const char *text : {"Haul.Foo", "Q.SDDur", "LQ.nDraws", "Haul.Nothing.Count"}) {
        SCOPED_TRACE(text);
        try {
            cExpression expression(text);
            ADD_FAILURE() << "accepted";
        } catch (const cException &e) {
            EXPECT_EQ(e.GetCode(), 2);
            const std::string element = std::string(text).substr(0, std::string(text).find('.'));
            EXPECT_NE(e.GetMessage().find(element), std::string::npos) << e.GetMessage();
        }
    }
    // A name that is no element stays unresolved, and so does a type held by no instance.
    cResType *part = net.FindResType("Part");
    ASSERT_TRUE(part);
    EXPECT_EQ(cExpression("Nowhere.Foo").Evaluate(), 0);
    EXPECT_EQ(cExpression("Haul.Part.Count").Evaluate(), 0);
}

// A sign right after the e of a number belongs to the number; binary minus stays.
TEST_P(ModelMeaning, ExponentSignsBelongToTheNumber)
{
    const struct
    {
        const char *text;
        double value;
    } cases[] = {
        {"1e-3", 0.001}, {"2.5e-1", 0.25}, {"1.5e+2", 150}, {"2*1e-3", 0.002},
        {"1e3-2", 998},  {"2E-2+1", 1.02}, {"3-1e-1", 2.9}, {"10-4-3", 3},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(cExpression(c.text).Evaluate(), c.value) << c.text;
    Exec("SEED 3");
    EXPECT_GT(cExpression("Exponential(1e-3)").Evaluate(), 0);
}

// %d prints the whole integer part, beyond 32 bits too.
TEST_P(ModelMeaning, WholeIntegersPrint)
{
    const struct
    {
        const char *argument;
        const char *printed;
    } cases[] = {
        {"3000000000", "3000000000"},
        {"0-3000000000.7", "-3000000000"},
        {"0-0.5", "0"},
        {"7.9", "7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cStatement::Format(std::string("\"%d\" ") + c.argument), c.printed) << c.argument;
}

} // namespace
