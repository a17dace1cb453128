/*
 * Checks what ResolveName gives for numbers, named values, element statistics and resource
 * attributes. The fixture starts a run on a small network, then each test changes that live
 * network directly and resolves texts through R. A lookup that finds nothing mostly gives 0, while
 * a word that a found element cannot answer throws cException.
 */
#include "engine/engine_fixture.h"
#include "language/cNameResolver.h"

class Resolve : public EngineTest
{
protected:
    // The soil and truck initialisers below run before this body, so Queue can already use soil.
    // Haul stays unlinked until a test connects it.
    Resolve()
    {
        q1 = &Queue("Q1", soil);
        haul = &Make<cNodeActNormal>("Haul");
        other = &Make<cNodeActCombi>("Combi1");
        link = &Connect(*q1, *other, "L1");
        StartRun();
    }
    // The context names the element whose expression is being resolved; PredNode needs a link
    // there.
    double R(std::string_view text, std::string_view context = {})
    {
        return ResolveName(text, context);
    }
    // Kind 1 sends the lookup to SaveValues, kind 2 to Variables, so the name must be declared as
    // well as stored.
    void SaveValue(const std::string &name, double value)
    {
        net.GetContext().Declare(name, 1);
        net.SaveValues()[name] = value;
    }
    void Variable(const std::string &name, const std::string &text)
    {
        net.GetContext().Declare(name, 2);
        net.Variables()[name] = std::make_unique<cExpression>(text, true);
    }

    cResType *soil = Generic("Soil");
    cResTypeCompound *truck = Compound("Truck", {"Weight"});
    cNodeQueue *q1;
    cNodeActNormal *haul;
    cNodeActCombi *other;
    cLink *link;
};

TEST_F(Resolve, NumbersAndIntegerPrefixes)
{
    // A text that is a number as a whole keeps its fraction or exponent. Otherwise a leading
    // integer counts, so "3abc" gives 3, but not when a dot follows it: "1.5 " gives 0, not 1. The
    // twenty-digit integer is clamped to the largest signed 64-bit value.
    struct Case
    {
        const char *text;
        double value;
    } cases[] = {
        {"12", 12},    {"2.5", 2.5}, {" 5", 5},
        {"5 ", 5},     {"3abc", 3},  {"0", 0},
        {"0abc", 0},   {"1.5 ", 0},  {"-7x", -7},
        {"1e3", 1000}, {"", 0},      {".", 0},
        {"a..b", 0},   {"...", 0},   {"99999999999999999999x", 9223372036854775807.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(R(c.text), c.value);
    }
}

TEST_F(Resolve, NamedValuesAndSimTime)
{
    SaveValue("x", 5);
    EXPECT_EQ(R("x"), 5.0);
    net.SaveValues()["x"] = 7;
    EXPECT_EQ(R("x"), 7.0);

    Variable("v", "Q1.CurCount");
    // The variable's expression is evaluated at each lookup, so the same name gives 4 once the
    // queue is filled.
    EXPECT_EQ(R("v"), 0.0);
    Fill(*q1, 4.0);
    EXPECT_EQ(R("v"), 4.0);

    // The first declaration's kind stays.
    net.GetContext().Declare("x", 2);
    // Q1 holds 4 by now, so an answer of 7 shows that the saved value is still the one read.
    net.Variables()["x"] = std::make_unique<cExpression>("Q1.CurCount", true);
    EXPECT_EQ(R("x"), 7.0);

    net.GetContext().Declare("y", 1); // declared but never stored
    EXPECT_EQ(R("y"), 0.0);

    net.SetTime(12.25);
    EXPECT_EQ(R("SimTime"), 12.25);
    EXPECT_EQ(R("SimTime.x"), 0.0);
}

TEST_F(Resolve, CircularVariableIsReported)
{
    Variable("v", "w");
    Variable("w", "v");
    try {
        R("v");
        FAIL() << "no exception";
    } catch (const cException &e) {
        EXPECT_EQ(e.GetCode(), 2);
    }
    Variable("w", "3");
    EXPECT_EQ(R("v"), 3.0); // the depth count recovered
}

TEST_F(Resolve, ElementStatistics)
{
    Fill(*q1, 3.0);
    // A single instance of duration 4 makes the average, the maximum and Duration all 4.
    other->StartInstance({}, 0.0, 4.0);
    EXPECT_EQ(R("Q1.CurCount"), 3.0);
    EXPECT_EQ(R("Q1.TotCount"), 3.0);
    EXPECT_EQ(R("Q1.CurCount."), 3.0); // a trailing dot adds no part
    EXPECT_EQ(R("Q1.MaxCont"), 3.0);
    // An element named without a property gives 0 rather than an error.
    EXPECT_EQ(R("Q1"), 0.0);
    EXPECT_EQ(R("Combi1.TotInst"), 1.0);
    EXPECT_EQ(R("Combi1.CurInst"), 1.0);
    EXPECT_EQ(R("Combi1.AveDur"), 4.0);
    EXPECT_EQ(R("Combi1.MaxDur"), 4.0);
    EXPECT_EQ(R("Combi1.Duration"), 4.0); // no current instance: the latest
    // A word the element does not answer is an error (the space is part of the word).
    for (const char *text : {"Q1.CurCount ", "Q1.SDDur", "Combi1.Foo"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(R(text), cException);
    }
    EXPECT_EQ(R("Nowhere.CurCount"), 0.0);
    // The four are Q1, Haul, Combi1 and the link L1.
    EXPECT_EQ(net.GetElements().size(), 4u); // lookups never insert
}

TEST_F(Resolve, CurrentInstanceResources)
{
    tResPool held;
    held.emplace(soil, std::make_unique<cResGen>(soil, 2.5));
    auto first = std::make_unique<cResCompound>(truck);  // Truck_1
    auto second = std::make_unique<cResCompound>(truck); // Truck_2
    // Truck_2 goes in first so that holding order and number order differ; otherwise ResNum could
    // not tell which of them decides.
    held.emplace(truck, std::move(second));
    held.emplace(truck, std::move(first));
    cActInstance &instance = haul->StartInstance(std::move(held), 1.0, 6.0);
    EXPECT_EQ(R("Haul.Truck.ResNum"), 0.0); // not current yet
    net.GetContext().SetCurrentInstance(&instance);
    EXPECT_EQ(R("Haul.Truck.ResNum"), 2.0);   // the first held, in holding order
    EXPECT_EQ(R("Combi1.Truck.ResNum"), 2.0); // whichever activity is named
    // Two trucks are held, but Count is that of the first one alone.
    EXPECT_EQ(R("Haul.Truck.Count"), 1.0);
    EXPECT_EQ(R("Haul.Soil.Count"), 2.5);
    EXPECT_EQ(R("Haul.Soil.ResNum"), 0.0);
    EXPECT_EQ(R("Haul.Truck"), 0.0);
    EXPECT_THROW(R("Haul.Crane.Count"), cException); // Crane is no type
    EXPECT_EQ(R("Haul.Duration"), 6.0);
    EXPECT_THROW(R("Q1.Truck.ResNum"), cException); // a queue has no property Truck
    // Once the end has handed the resources on, the ONEND statements still see them.
    tResPool handed;
    // The record has to be made while Resources is still filled, since the swap leaves it empty.
    instance.RecordHeld(true);
    handed.swap(instance.Resources);
    EXPECT_EQ(R("Haul.Truck.ResNum"), 2.0);
    EXPECT_EQ(R("Haul.Soil.Count"), 2.5);
    net.GetContext().SetCurrentInstance(nullptr);
}

TEST_F(Resolve, PredNodeAndNDrawsInALinksExpressions)
{
    Fill(*q1, 3.0);
    EXPECT_EQ(R("PredNode.CurCount", "L1"), 3.0);
    EXPECT_EQ(R("PredNode.MaxCont", "L1"), 3.0);
    EXPECT_EQ(R("PredNode.CurCount"), 0.0);
    EXPECT_EQ(R("PredNode.CurCount", "Q1"), 0.0);   // the context is no link
    EXPECT_EQ(R("PredNode.Soil.Count", "L1"), 0.0); // a queue releases nothing
    EXPECT_EQ(R("nDraws", "L1"), 0.0);
    EXPECT_EQ(R("nDraws"), 0.0);
    try {
        R("PredNode.SDDur", "L1");
        FAIL() << "no exception";
    } catch (const cException &e) {
        EXPECT_EQ(e.GetMessage(), "Invalid keyword SDDur");
        // The error names the queue that PredNode stood for, not the link L1.
        EXPECT_EQ(e.GetLocation(), "In queue Q1");
    }

    cNodeQueue &out = Queue("Out", soil);
    Connect(*haul, out, "L2");
    // Behind L2 the predecessor is an activity, so Soil.Count reads the 1.5 added here.
    haul->AddResource(std::make_unique<cResGen>(soil, 1.5));
    EXPECT_EQ(R("PredNode.Soil.Count", "L2"), 1.5);
    EXPECT_EQ(R("PredNode.Truck.Count", "L2"), 0.0);
    EXPECT_EQ(R("PredNode.Soil.Count.x", "L2"), 0.0);
    EXPECT_EQ(R("PredNode.TotInst", "L2"), 0.0);
    EXPECT_THROW(R("PredNode.Foo", "L2"), cException);
    haul->Clear();
}

TEST_F(Resolve, AttributesOfTheCurrentResource)
{
    // The clock is set before r is created because BirthTime takes the time of creation, 2.
    net.SetTime(2.0);
    cResCompound r(truck);
    r.SetAttribute("Weight", 8.0);
    r.TimeIn = 3.5;
    EXPECT_EQ(R("Weight"), 0.0);
    net.SetCurrentResource(&r);
    EXPECT_EQ(R("Weight"), 8.0);
    EXPECT_EQ(R("TimeIn"), 3.5);
    EXPECT_EQ(R("BirthTime"), 2.0);
    EXPECT_EQ(R("ResNum"), 1.0);
    EXPECT_EQ(R("Colour"), 0.0);
    // Attributes answer to their bare name only; after "Q1." the word is taken as a queue
    // property.
    EXPECT_THROW(R("Q1.Weight"), cException);
    SaveValue("Weight", 1.0); // named values come first
    EXPECT_EQ(R("Weight"), 1.0);
    // The network outlives r, a local of this test, so it must not keep the pointer.
    net.SetCurrentResource(nullptr);
}
