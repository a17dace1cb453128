// Bound names against the plain resolution: the same expressions, kept across every change of
// the model that can make a name mean something else, must give what the plain path gives.
#include "engine/cFastPaths.h"
#include "engine/engine_fixture.h"
#include "language/cExpression.h"
#include "language/cNameResolver.h"

#include <charconv>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds a small model and one long-lived expression for each pair of context and text. An
// expression made afresh for each step would have no earlier binding to go stale, so these must
// not be rebuilt between steps.
class NameBindings : public EngineTest
{
protected:
    // The body can use soil and truck because member initialisers run before it. One link leaves a
    // queue and the other an activity, so the contexts L1 and L2 meet both kinds of source node.
    NameBindings()
    {
        Queue("Q1", soil);
        Queue("Q2", truck);
        Make<cNodeActNormal>("Haul");
        auto &combi = Make<cNodeActCombi>("Combi1");
        Connect(*net.FindQueue("Q1"), combi, "L1");
        Connect(*net.FindActivity("Haul"), *net.FindQueue("Q1"), "L2");
        StartRun();
        for (std::size_t c = 0; c < std::size(kContexts); ++c)
            for (const char *text : kTexts)
                expressions[c].push_back(std::make_unique<cExpression>(text, true));
    }
    // The switch is static and outlives the fixture, so it is turned on again even if an exception
    // ended a test while it was off.
    ~NameBindings() override { cFastPaths::Set(true); }

    // Turns a value or a cException into text, so that failing the same way also counts as
    // agreement. to_chars writes enough digits to tell two different doubles apart, and as text a
    // NaN can equal another, which == would deny.
    static std::string Outcome(const cExpression &expression, std::string_view context)
    {
        try {
            char buffer[64];
            const auto result =
                std::to_chars(buffer, buffer + sizeof buffer, expression.Evaluate(context));
            // to_chars adds no terminating null, so the string is cut at the returned end pointer.
            return std::string(buffer, result.ptr);
        } catch (const cException &e) {
            return "error " + std::to_string(e.GetCode()) + " " + e.GetMessage();
        }
    }

    // Every expression, bound (twice: through the binding of the previous step, then through
    // the one made now) and plain, after the step has changed the model. Each context has
    // expressions of its own, so that every binding lives on from step to step.
    void ExpectBoundEqualsPlain(const char *step)
    {
        SCOPED_TRACE(step);
        for (std::size_t c = 0; c < std::size(kContexts); ++c) {
            for (std::size_t i = 0; i < std::size(kTexts); ++i) {
                SCOPED_TRACE(std::string(kTexts[i]) + " in " + kContexts[c]);
                const cExpression &expression = *expressions[c][i];
                cFastPaths::Set(true);
                const std::string bound = Outcome(expression, kContexts[c]);
                const std::string again = Outcome(expression, kContexts[c]);
                // Off for the plain evaluation alone. The checks are EXPECT and not ASSERT, so a
                // mismatch does not return before the switch is on again.
                cFastPaths::Set(false);
                EXPECT_EQ(bound, Outcome(expression, kContexts[c]));
                EXPECT_EQ(again, bound);
                cFastPaths::Set(true);
            }
        }
    }

    static constexpr const char *kContexts[] = {"", "L1", "L2", "Haul"};
    // Some texts name nothing at first and gain a meaning later: no queue is called Q9 until a
    // step renames one, and x is declared by a later step still.
    static constexpr const char *kTexts[] = {
        "Q1.CurCount",
        "Q1.TotCount",
        "Q1.AveCont",
        "Q1.AveWait",
        "Q1.MaxCont",
        "Q2.CurCount",
        "Haul.CurInst",
        "Haul.TotInst",
        "Haul.AveDur",
        "Haul.Duration",
        "Combi1.TotInst",
        "Combi1.MaxDur",
        "SimTime",
        "SimTime.",
        "x",
        "v",
        "TimeIn",
        "Weight",
        "PredNode.CurCount",
        "PredNode.MaxCont",
        "PredNode.LastAmtReceived",
        "PredNode.TotInst",
        "PredNode.InContext",
        "PredNode.Bogus",
        "PredNode.Soil.Count",
        "PredNode.Truck.Count",
        "PredNode",
        "nDraws",
        "nDraws.x",
        "Haul.Truck.ResNum",
        "Haul.Soil.Count",
        "3abc",
        "Q9.CurCount",
        "Q1.CurCount.x",
        "Q1.CurCount*2+Haul.TotInst",
    };

    // Plain pointers to types the network owns. The step that removes Soil has to stay after the
    // last use of soil.
    cResType *soil = Generic("Soil");
    cResTypeCompound *truck = Compound("Truck", {"Weight"});
    // The first index follows kContexts and the second kTexts, which gives 4 x 35 = 140
    // expressions.
    std::vector<std::unique_ptr<cExpression>> expressions[std::size(kContexts)];
};

TEST_F(NameBindings, FollowEveryChangeOfTheModel)
{
    // The steps build on each other, so their order matters: each one finds elements under the
    // names the earlier ones left.
    const std::vector<std::pair<const char *, std::function<void()>>> steps = {
        {"start", [] {}},
        {"content and time",
         [this] {
             Fill(*net.FindQueue("Q1"), 4);
             net.SetTime(2.5);
             Fill(*net.FindQueue("Q2"), 2);
         }},
        {"an instance is current",
         [this] {
             // These resources are made here and not drawn, so the queues keep the contents of the
             // step before.
             tResPool held;
             held.emplace(soil, std::make_unique<cResGen>(soil, 1.5));
             held.emplace(truck, std::make_unique<cResCompound>(truck));
             cNodeAct *haul = net.FindActivity("Haul");
             net.GetContext().SetCurrentInstance(&haul->StartInstance(std::move(held), 1, 3));
         }},
        {"a resource is current",
         [this] {
             // The unchecked cast relies on Q2 holding compound resources, which the second step
             // put there. The next step renames Q2, so this lookup would fail any later.
             net.SetCurrentResource(
                 static_cast<const cResChar *>(net.FindQueue("Q2")->GetFirstResource()));
         }},
        {"a queue renamed", [this] { net.FindQueue("Q2")->Rename("Q7"); }},
        {"the queue renamed, another takes its name",
         [this] {
             // The old queue gives up the name before a new one takes it. Q9.CurCount now reads
             // the queue filled with 4, and Q1.CurCount the new, empty one.
             net.FindQueue("Q1")->Rename("Q9");
             Queue("Q1", truck);
         }},
        {"the draw link moved to the new queue",
         [this] { net.FindLink("L1")->SetPredecessor(net.FindQueue("Q1")); }},
        {"names declared",
         [this] {
             // SimTime and TimeIn are also texts compared before this step, so a binding made then
             // has to give way. x is declared without a value, and the next step stores 3, so both
             // states are compared.
             net.GetContext().Declare("SimTime", cExpressionContext::SaveValue);
             net.SaveValues()["SimTime"] = 42;
             net.GetContext().Declare("x", cExpressionContext::SaveValue);
             net.GetContext().Declare("TimeIn", cExpressionContext::Variable);
             net.Variables()["TimeIn"] = std::make_unique<cExpression>("7", true);
         }},
        {"a declared value stored and changed",
         [this] {
             net.SaveValues()["x"] = 3;
             net.SaveValues()["SimTime"] = 43;
         }},
        {"an activity removed, a Combi takes its name",
         [this] {
             // The current instance was started by Haul, so the context lets go of it before the
             // activity is removed.
             net.GetContext().SetCurrentInstance(nullptr);
             net.RemoveElement("Haul");
             Make<cNodeActCombi>("Haul");
         }},
        {"a link renamed", [this] { net.FindLink("L1")->Rename("L3"); }},
        {"a resource type removed", [this] { net.RemoveResType("Soil"); }},
        {"the named values cleared", [this] { net.ResetModel(); }},
    };
    for (const auto &[name, change] : steps) {
        change();
        ExpectBoundEqualsPlain(name);
    }
    net.SetCurrentResource(nullptr);
}

// A new model may be made where the old one was: no binding outlives its model.
TEST(NameBindingModels, DoNotOutliveTheirModel)
{
    // Made once, outside the loop, so that the second pass starts with whatever the first one
    // bound.
    const cExpression expression("Q1.CurCount", true);
    for (double content : {3.0, 5.0}) {
        // Destroyed at the end of each pass. If the binding to the first queue survived, the
        // second pass could not be relied on to give 5.
        tRecordingNetwork network;
        auto queue = std::make_shared<cNodeQueue>();
        queue->Rename("Q1");
        network.AddElement(queue);
        // The type has to be set before Receive, because the resource is built from the queue's
        // own type.
        queue->SetResType(network.AddResType(std::make_unique<cResTypeGen>("Soil")));
        queue->Receive(std::make_unique<cResGen>(queue->GetResType(), content));
        EXPECT_EQ(expression.Evaluate(), content);
    }
}

} // namespace
