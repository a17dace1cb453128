/*
 * Checks how a link draws from a queue, releases from an activity's pool and accepts its two ends.
 * Most tests build a small network, set the link's expression texts, move resources and then look
 * at both sides of the link. Three tests run each case along two paths and compare a text digest
 * of pools and queue figures, so a new figure has to enter the digest to be compared. The
 * connection tests attach the ends in both orders and take the expected result from two tables.
 * The cFastPaths switch is shared state, so tests that turn it off turn it on again at the end.
 */
#include "engine_fixture.h"

#include "engine/cFastPaths.h"
#include "language/cStatement.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

class Links : public EngineTest
{
protected:
    // Both types are created in the base class's net, which is constructed before these members.
    cResType *soil = Generic("Soil");
    cResTypeCompound *truck = Compound("Truck", {"Weight"});

    // Gives a borrowed pointer; the queue keeps ownership until a draw moves the resource out. The
    // cast holds only for a queue of a characterized type such as truck.
    cResChar *At(const cNodeQueue &q, std::size_t i)
    {
        return static_cast<cResChar *>(q.GetContent().at(i).get());
    }
    // Valid only for characterized resources; w starts at 0.0, so a lookup that writes nothing
    // reads as weightless.
    static double Weight(const cRes &r)
    {
        double w = 0.0;
        static_cast<const cResChar &>(r).GetAttribute("Weight", w);
        return w;
    }
};

// Attaching the queue and the Combi sets ENOUGH to the queue's count. With the default texts one
// draw takes 1 of the 3 units, and the draw count is back at 0 once Draw returns.
TEST_F(Links, DefaultGenericDrawTakesOneUnit)
{
    cNodeQueue &q = Queue("Q", soil);
    cLink &link = Connect(q, Make<cNodeActCombi>("C"), "L");
    EXPECT_EQ(link.GetEnoughText(), "PredNode.CurCount");
    Fill(q, 3.0);
    tResList drawn = link.Draw();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->GetAmount(), 1.0);
    EXPECT_EQ(drawn[0]->GetType(), soil);
    EXPECT_EQ(q.CurCount, 2.0);
    EXPECT_EQ(link.GetDrawCount(), 0);
}

// DRAWUNTIL "0" is never true, so only the empty queue ends the draw. Steps of 2 take 2, 2 and the
// last 1, leaving 3, 1 and 0, yet the result is one merged resource of 5. Each step writes its own
// trace line, at indexes 1 to 3.
TEST_F(Links, GenericDrawInStepsUntilTheQueueIsEmpty)
{
    cNodeQueue &q = Queue("Q", soil);
    cLink &link = Connect(q, Make<cNodeActCombi>("C"), "L");
    link.SetDrawAmtText("2");
    link.SetDrawUntilText("0");
    Fill(q, 5.0);
    tResList drawn = link.Draw();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->GetAmount(), 5.0);
    EXPECT_EQ(q.CurCount, 0.0);
    const auto &trace = net.GetTrace();
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[1], "0.00,ONDRAWFROM,Q,,,,3.00,5.00,\n");
    EXPECT_EQ(trace[3], "0.00,ONDRAWFROM,Q,,,,0.00,5.00,\n");
}

// Drawing from nothing gives an empty list, not a resource with amount 0.
TEST_F(Links, GenericDrawFromAnEmptyQueueGivesNothing)
{
    cNodeQueue &q = Queue("Q", soil);
    cLink &link = Connect(q, Make<cNodeActCombi>("C"), "L");
    EXPECT_TRUE(link.Draw().empty());
}

// An amount of 0 with a DRAWUNTIL that is never true would loop for ever on a queue that still
// holds 1 unit. The draw throws instead, and the draw count must be back at 0 after the throw as
// well, or the next draw would start from a stale count.
TEST_F(Links, DrawThatCannotProgressIsRefused)
{
    cNodeQueue &q = Queue("Q", soil);
    cLink &link = Connect(q, Make<cNodeActCombi>("C"), "L");
    link.SetDrawAmtText("0");
    link.SetDrawUntilText("0");
    Fill(q, 1.0);
    try {
        link.Draw();
        FAIL() << "no exception";
    } catch (const cException &e) {
        EXPECT_EQ(e.GetCode(), 2);
        EXPECT_EQ(e.GetLocation(), "In link L");
    }
    EXPECT_EQ(link.GetDrawCount(), 0);
}

// The Combi's attempt adds each draw straight into its pool; a draw handed over and added
// must leave the pool, the queue and the trace the same, for generic amounts (merged into an
// entry the pool already holds or not, nothing drawn, a negative amount) and for resources.
TEST_F(Links, DrawIntoAddsWhatTheDrawGives)
{
    struct tCase
    {
        bool generic;
        double fill;
        const char *amount;
        const char *until;
        double held; // NaN: no entry of the type beforehand
    };
    const double none = std::nan("");
    // DRAWUNTIL "1" is true before the first step, so that case draws nothing and the pool keeps
    // its 1. With "nDraws >= 3" three steps of 0.5 add 1.5 to the 1 already held, which gives 2.5.
    // The amount "0-1" draws -1, so the queue grows.
    const tCase cases[] = {
        {true, 3, "1", "nDraws", none},
        {true, 3, "1", "nDraws", 2},
        {true, 5, "2", "0", none},
        {true, 0, "1", "nDraws", none},
        {true, 3, "0.5", "nDraws >= 3", 1},
        {true, 2, "0-1", "nDraws", none},
        {true, 2, "1", "1", 1},
        {false, 3, "1", "nDraws", none},
        {false, 3, "1", "0", none},
        {false, 0, "1", "0", none},
    };
    // The nodes of earlier runs stay in the network, so each run needs names of its own.
    int serial = 0;
    auto run = [&](const tCase &c, bool into) {
        const std::string n = std::to_string(serial++);
        cResType *type = c.generic ? soil : truck;
        cNodeQueue &q = Queue("Q" + n, type);
        cNodeActCombi &combi = Make<cNodeActCombi>("C" + n);
        cLink &link = Connect(q, combi, "L" + n);
        link.SetDrawAmtText(c.amount);
        link.SetDrawUntilText(c.until);
        net.SetTime(0.0);
        Fill(q, c.fill);
        // The queue is filled at 0.0 and drawn from at 1.5, so its content has stood for a while
        // and a draw that skips the time bookkeeping can show up in GetArea.
        net.SetTime(1.5);
        if (!std::isnan(c.held))
            combi.AddResource(std::make_unique<cResGen>(soil, c.held));
        // The trace still holds the lines of earlier runs; only those from here on belong to this
        // draw.
        const std::size_t traceBefore = net.GetTrace().size();
        if (into)
            link.DrawInto(combi);
        else
            combi.AddResources(link.Draw());
        std::string digest;
        for (const auto &[t, r] : combi.GetPool())
            digest += std::to_string(r->GetAmount()) + (t == soil ? "s " : "t ");
        for (double x : {q.CurCount, q.TotCount, q.MinCont, q.GetArea()})
            digest += std::to_string(x) + ' ';
        const auto trace = net.GetTrace();
        for (std::size_t i = traceBefore; i < trace.size(); ++i) {
            std::string line = trace[i]; // each run has a queue of its own name
            // Cuts the run number out so that digests of different runs compare equal. For run 12
            // the match ",Q12," has 5 characters, the 2 digits plus 3, and becomes ",Q,".
            if (const auto at = line.find(",Q" + n + ","); at != std::string::npos)
                line.replace(at, n.size() + 3, ",Q,");
            digest += line;
        }
        combi.Clear();
        return digest;
    };
    for (const tCase &c : cases) {
        const std::string handed = run(c, false);
        EXPECT_EQ(run(c, true), handed) << c.generic << " " << c.amount << " " << c.until;
    }
}

// A queue whose content change runs a hook, as a window that waits in the draw's hooks may
// change the model there.
class cHookedQueue : public cNodeQueue
{
public:
    void ContentChanged() override
    {
        // The hook is taken out before it is called, so it runs once per assignment, even if the
        // hook itself changes the queue's content again.
        if (auto hook = std::exchange(onChange, nullptr))
            hook();
    }
    std::function<void()> onChange;
};

// A draw whose DRAWUNTIL is the plain draw count is one step, and ENOUGH "PredNode.CurCount"
// is read as the queue's count, while the names resolve that way; each draw and ENOUGH must
// give what evaluating the texts gives, also where a named value or an element takes the
// name, an ONFLOW statement runs, or a hook changes the draw while it runs.
TEST_F(Links, GenericDrawCountsAreReadAsTheirEvaluationWould)
{
    // Each value is one way to make the names in the texts mean something else, or to change the
    // texts, before, during or between the two draws of a run.
    enum eExtra {
        None,
        NamedCount0,
        NamedCount1,
        PredNodeQueue,
        OnFlowNamesCount,
        HookChangesUntil,
        HookNamesCount,
        HookAddsOnFlow,
        UntilChangedBetween
    };
    struct tCase
    {
        double fill;
        const char *amount;
        eExtra extra;
        double drawnFirst; // what the first draw takes, shortcuts or not; NaN: not checked
    };
    const double any = std::nan("");
    // DRAWUNTIL is checked before each step. A named nDraws of 0 hides the draw count, so the draw
    // goes on until the queue's 3 are gone; a named 1 stops it before the first step, giving 0.
    // Changing the text to "nDraws>=2" during the first step lets one more step follow, giving 2.
    const tCase cases[] = {
        {3, "1", None, 1},
        {3, "0.5", None, 0.5},
        {3, "5", None, 3},
        {3, "0-1", None, -1},
        {3, "0", None, 0},
        {0, "1", None, 0},
        {3, "Uniform(1,2)", None, any},
        {3, "1", NamedCount0, 3},
        {3, "1", NamedCount1, 0},
        {0, "1", PredNodeQueue, 0},
        {3, "1", OnFlowNamesCount, 3},
        {3, "1", HookChangesUntil, 2},
        {3, "1", HookNamesCount, 3},
        {3, "1", HookAddsOnFlow, 3},
        {4, "1", UntilChangedBetween, 1},
    };
    int serial = 0;
    auto run = [&](const tCase &c, bool shortcuts, double &drawnFirst) {
        cFastPaths::Set(shortcuts);
        const std::string n = std::to_string(serial++);
        auto &q = Make<cHookedQueue>("Q" + n);
        q.SetResType(soil);
        cNodeActCombi &combi = Make<cNodeActCombi>("C" + n);
        cLink &link = Connect(q, combi, "L" + n);
        link.SetDrawAmtText(c.amount);
        std::string digest;
        const auto add = [&digest](double x) { digest += std::to_string(x) + ' '; };
        // A named value needs both the declaration in the context, which makes the name resolve to
        // it, and an entry in SaveValues.
        if (c.extra == NamedCount0 || c.extra == NamedCount1) {
            net.GetContext().Declare("nDraws", cExpressionContext::SaveValue);
            net.SaveValues()["nDraws"] = c.extra == NamedCount1 ? 1.0 : 0.0;
        }
        if (c.extra == PredNodeQueue)
            Fill(Queue("PredNode", soil), 7.0);
        if (c.extra == OnFlowNamesCount)
            link.AddOnFlow(std::make_unique<cStatement>("SAVEVALUE nDraws 0"));
        // Filling comes before any hook is set, so the hook is still there for the content change
        // of the first draw.
        Fill(q, c.fill);
        add(link.EvaluateEnough());
        if (c.extra == HookChangesUntil)
            q.onChange = [&link] { link.SetDrawUntilText("nDraws>=2"); };
        if (c.extra == HookNamesCount)
            q.onChange = [this] {
                net.GetContext().Declare("nDraws", cExpressionContext::SaveValue);
                net.SaveValues()["nDraws"] = 0.0;
            };
        if (c.extra == HookAddsOnFlow)
            q.onChange = [&link] {
                link.AddOnFlow(std::make_unique<cStatement>("SAVEVALUE nDraws 0"));
            };
        const std::size_t traceBefore = net.GetTrace().size();
        // The second draw meets what the first one left: a pool that may already hold soil, a hook
        // that has run, and perhaps a changed text. With UntilChangedBetween the first draw takes
        // 1 of 4 and the second, now under "0", the other 3.
        for (int draw = 0; draw < 2; ++draw) {
            // An exception becomes part of the digest, so both paths must refuse the same draw
            // with the same message.
            try {
                link.DrawInto(combi);
            } catch (const cException &e) {
                digest += e.GetMessage() + ' ';
            }
            const double held = combi.CountOf(soil);
            // The pool was empty before the first draw, so what it holds now is what that draw
            // took.
            if (draw == 0)
                drawnFirst = held;
            for (double x :
                 {held, q.CurCount, q.MinCont, link.EvaluateEnough(), double(link.GetDrawCount())})
                add(x);
            if (c.extra == UntilChangedBetween)
                link.SetDrawUntilText("0");
        }
        const auto trace = net.GetTrace();
        for (std::size_t i = traceBefore; i < trace.size(); ++i) {
            std::string line = trace[i];
            if (const auto at = line.find(",Q" + n + ","); at != std::string::npos)
                line.replace(at, n.size() + 3, ",Q,");
            digest += line;
        }
        combi.Clear();
        // Named values and a queue called PredNode belong to the shared network and would change
        // how the names resolve in the next run, so they are removed here. Other runs have no
        // PredNode, and the result of the removal is ignored.
        net.GetContext().ClearNamedValues();
        net.SaveValues().clear();
        net.RemoveElement("PredNode");
        return digest;
    };
    for (const tCase &c : cases) {
        double plainFirst = 0.0;
        double fastFirst = 0.0;
        // Both runs start from the same seed, so "Uniform(1,2)" gives them the same amounts. A
        // path that evaluated the amount more or less often would move the stream and show up in
        // the second draw.
        net.GetContext().GetStreams().SetSeed(1);
        const std::string plain = run(c, false, plainFirst);
        net.GetContext().GetStreams().SetSeed(1);
        EXPECT_EQ(run(c, true, fastFirst), plain) << c.amount << " " << c.extra;
        // The fixed expectation keeps the comparison from passing when both paths are wrong in the
        // same way.
        if (!std::isnan(c.drawnFirst)) {
            EXPECT_EQ(plainFirst, c.drawnFirst) << c.amount << " " << c.extra;
        }
        EXPECT_EQ(fastFirst, plainFirst) << c.amount << " " << c.extra;
        if (c.extra == PredNodeQueue) {
            EXPECT_EQ(plain.substr(0, 9), "7.000000 "); // ENOUGH reads the queue named PredNode
        }
    }
    // The switch is not part of the fixture, so its setting would carry over into later tests.
    cFastPaths::Set(true);
}

// Comparing pointers shows that the resource itself is handed over, not an equal one, and that the
// front of the queue goes first.
TEST_F(Links, CharacterizedDefaultDrawTakesTheLongestWaiting)
{
    cNodeQueue &q = Queue("Q", truck);
    cLink &link = Connect(q, Make<cNodeActCombi>("C"), "L");
    Fill(q, 3.0);
    cResChar *first = At(q, 0);
    tResList drawn = link.Draw();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].get(), first);
    EXPECT_EQ(q.CurCount, 2.0);
}

TEST_F(Links, DrawOrderAndWhereSeeTheResourceTheyAreEvaluatedFor)
{
    cNodeQueue &q = Queue("Q", truck);
    cLink &link = Connect(q, Make<cNodeActCombi>("C"), "L");
    Fill(q, 4.0);
    // DRAWWHERE "Weight" rejects the resource whose weight is 0, and DRAWORDER "Weight" sorts the
    // others upwards, so 3, 0, 1, 2 is drawn as 1, 2, 3. DRAWUNTIL "0" lets the draw run until no
    // eligible resource is left.
    const double weights[] = {3.0, 0.0, 1.0, 2.0};
    for (std::size_t i = 0; i < 4; ++i)
        At(q, i)->SetAttribute("Weight", weights[i]);
    link.SetDrawOrderText("Weight");
    link.SetDrawWhereText("Weight");
    link.SetDrawUntilText("0");
    tResList drawn = link.Draw();
    ASSERT_EQ(drawn.size(), 3u); // the weightless one stays
    EXPECT_EQ(Weight(*drawn[0]), 1.0);
    EXPECT_EQ(Weight(*drawn[1]), 2.0);
    EXPECT_EQ(Weight(*drawn[2]), 3.0);
    ASSERT_EQ(q.GetContent().size(), 1u);
    EXPECT_EQ(Weight(*q.GetContent()[0]), 0.0);
    // The texts read the weight of one resource at a time; after the draw no resource may remain
    // current, or later expressions would still see it.
    EXPECT_EQ(net.GetCurrentResource(), nullptr);
}

// ENOUGH looks at the queue's count and not at DRAWWHERE, so 2 waiting trucks are enough to start
// although none may be drawn. The instance then holds soil only, with no empty entry for the
// trucks.
TEST_F(Links, DrawWhereZeroDrawsNothingButTheAttemptStillStarts)
{
    cNodeQueue &trucks = Queue("Trucks", truck);
    cNodeQueue &pile = Queue("Pile", soil);
    cNodeActCombi &load = Make<cNodeActCombi>("Load");
    Connect(pile, load, "L1");
    cLink &where = Connect(trucks, load, "L2");
    where.SetDrawWhereText("0");
    StartRun();
    Fill(trucks, 2.0);
    Fill(pile, 1.0);
    ASSERT_TRUE(load.Attempt());
    EXPECT_EQ(trucks.CurCount, 2.0);
    const cActInstance &instance = *load.FindInstance(0);
    ASSERT_EQ(instance.Resources.size(), 1u);
    EXPECT_EQ(instance.Resources.begin()->first, soil);
}

// The pool does not limit the amount: with 1 held and 2 to release the queue receives 2, and the
// pool's entry goes away instead of turning to -1.
TEST_F(Links, GenericReleaseGivesTheAmountWhateverThePoolHeld)
{
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    cNodeQueue &q = Queue("Q", soil);
    cLink &link = Connect(haul, q, "L");
    EXPECT_EQ(link.GetKind(), cLink::KindRelease);
    link.SetReleaseAmtText("2");
    haul.AddResource(std::make_unique<cResGen>(soil, 1.0));
    link.Release();
    EXPECT_EQ(q.CurCount, 2.0);
    EXPECT_TRUE(haul.IsEmpty());
}

// A release that takes the pool's whole entry hands the entry itself on (into a Normal that
// holds nothing, with the pool's storage); the plain path makes a new amount and removes it
// through RemoveResource. Every amount left behind, received and counted must be the same, for
// a queue and for a Normal as the receiver, whatever the pool held against the released amount
// (less, equal, more, none, a zero, a negative), beside another entry or not, and whether the
// Normal already held some.
TEST_F(Links, GenericReleaseHandsOnWhatThePlainPathWould)
{
    struct tCase
    {
        double held; // NaN: no entry
        const char *amount;
    };
    const double none = std::nan("");
    // The last case guards the test for a whole entry: 0.3-0.2 is slightly less than 0.1 in
    // doubles, so the release must not count as taking exactly what is held.
    const tCase cases[] = {{3, "1"},    {1, "1"},   {1, "2"},    {2.5, "0.5"},
                           {2, "0"},    {0, "0"},   {0, "1"},    {none, "1"},
                           {none, "0"}, {1, "0-1"}, {-1, "0-1"}, {0.1, "0.3-0.2"}};
    enum eBeside { Alone, BesideOther, IntoHeld };
    cResType *rock = Generic("Rock");
    int serial = 0;
    auto run = [&](const tCase &c, eBeside beside, bool shortcuts) {
        cFastPaths::Set(shortcuts);
        const std::string n = std::to_string(serial++);
        cNodeActNormal &load = Make<cNodeActNormal>("Load" + n);
        cNodeQueue &q = Queue("Q" + n, soil);
        cNodeActNormal &haul = Make<cNodeActNormal>("Haul" + n);
        cLink &toQueue = Connect(load, q, "A" + n);
        // Between two Normals neither end supplies a type, so the link must have soil before its
        // ends are attached.
        cLink &toHaul = Connect(load, haul, "B" + n, soil);
        toQueue.SetReleaseAmtText(c.amount);
        toHaul.SetReleaseAmtText(c.amount);
        net.SetTime(0.0);
        Fill(q, 4.0);
        net.SetTime(2.0);
        std::string digest;
        // std::to_chars without a precision writes the shortest text that reads back as the same
        // double. A fixed six decimals would print 0.1 and 0.3-0.2 alike and hide the difference.
        auto add = [&digest](double x) {
            char buffer[32];
            digest.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
            digest += ' ';
        };
        if (beside == IntoHeld)
            haul.AddResource(std::make_unique<cResGen>(soil, 0.25));
        // Both links release from the same pool, one after the other, and the held amount is added
        // before each. For 3 held and "1" released the first leaves 2, the second starts from 5
        // and leaves 4.
        for (cLink *link : {&toQueue, &toHaul}) {
            if (!std::isnan(c.held))
                load.AddResource(std::make_unique<cResGen>(soil, c.held));
            // Rock is added only when the pool has none, so the pool holds exactly 1 of it at both
            // releases.
            if (beside == BesideOther && load.CountOf(rock) == 0.0)
                load.AddResource(std::make_unique<cResGen>(rock, 1.0));
            link->Release();
            add(load.CountOf(soil));
            add(double(load.GetPool().size()));
        }
        for (double x : {q.CurCount, q.TotCount, q.MaxCont, q.GetArea(), haul.CountOf(soil),
                         double(haul.GetPool().size())})
            add(x);
        load.Clear();
        haul.Clear();
        return digest;
    };
    for (const tCase &c : cases) {
        for (const eBeside beside : {Alone, BesideOther, IntoHeld}) {
            const std::string plain = run(c, beside, false);
            EXPECT_EQ(run(c, beside, true), plain) << c.held << " " << c.amount << " " << beside;
        }
    }
    cFastPaths::Set(true);
}

// RELEASEWHERE keeps the weight 0 back and RELEASEORDER sends 1 before 2, whatever order they
// entered the pool. RELEASEUNTIL stays at its default "0", so the release goes on until only the
// rejected resource is left.
TEST_F(Links, CharacterizedReleaseByOrderAndWhere)
{
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    cNodeQueue &q = Queue("Q", truck);
    cLink &link = Connect(haul, q, "L");
    for (double w : {2.0, 0.0, 1.0}) {
        auto r = std::make_unique<cResCompound>(truck);
        r->SetAttribute("Weight", w);
        haul.AddResource(std::move(r));
    }
    link.SetReleaseOrderText("Weight");
    link.SetReleaseWhereText("Weight");
    link.Release();
    ASSERT_EQ(q.GetContent().size(), 2u);
    EXPECT_EQ(Weight(*q.GetContent()[0]), 1.0);
    EXPECT_EQ(Weight(*q.GetContent()[1]), 2.0);
    EXPECT_EQ(haul.CountOf(truck), 1.0);
    haul.Clear();
}

// nDraws can be read outside a draw and is 0 then; an unknown property name throws, with the
// link's name as the location, instead of giving a default value.
TEST_F(Links, PropertiesAndKeywords)
{
    cNodeQueue &q = Queue("Q", soil);
    cLink &link = Connect(q, Make<cNodeActCombi>("C"), "L");
    EXPECT_EQ(link.GetProperty("nDraws"), 0.0);
    EXPECT_EQ(link.GetKeyword(), "DRAWLINK");
    try {
        link.GetProperty("Count");
        FAIL() << "no exception";
    } catch (const cException &e) {
        EXPECT_EQ(e.GetCode(), 2);
        EXPECT_EQ(e.GetMessage(), "Invalid keyword");
        EXPECT_EQ(e.GetLocation(), "In link L");
    }
}

// The link has no ends here, so ENOUGH is still "1" and not yet the queue's count.
TEST_F(Links, DefaultTextsAndKinds)
{
    cLink &link = Make<cLink>("L");
    const char *keys[] = {"ENOUGH",     "DRAWUNTIL",    "DRAWAMT",      "DRAWORDER",    "DRAWWHERE",
                          "RELEASEAMT", "RELEASEUNTIL", "RELEASEORDER", "RELEASEWHERE", "STRENGTH"};
    const char *texts[] = {"1", "nDraws", "1", "1", "1", "1", "0", "1", "1", "1"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(link.GetExpressionText(keys[i]), texts[i]) << keys[i];
    EXPECT_EQ(link.FindExpression("DURATION"), nullptr);
    link.SetReleaseAmtText("5");
    // Setting the kind puts the release amount back from "5" to "1", so texts of one's own have to
    // be set after the kind.
    link.SetKind(cLink::KindRelease);
    EXPECT_EQ(link.GetReleaseAmtText(), "1");
    EXPECT_EQ(link.GetKeyword(), "RELEASELINK");
    link.SetKind(cLink::KindFlow);
    EXPECT_EQ(link.GetKeyword(), "FLOWLINK");
    link.SetKind(cLink::KindEndMissing);
    EXPECT_EQ(link.GetKeyword(), "");
}

// Every cell of both connection tables: predecessor kinds down, successor kinds across.
namespace {
// The values index KindNames and the rows and columns of both tables, so a new kind must take the
// same place in each of them.
enum eKind { Q, C, N, K, F, D, A, X }; // Queue Combi Normal Consolidator Fork Dynafork Asm Disasm
const char *const KindNames[] = {"Queue", "Combi",    "Normal",    "Consolidator",
                                 "Fork",  "Dynafork", "Assembler", "Disassembler"};

// "-" invalid; otherwise kind letter (d/r/f), type source (P, S, C chosen, U unchanged),
// and "=" when both types must be the same.
const char *const SuccessorTable[8][8] = {
    {"-", "dP", "-", "-", "-", "-", "-", "-"},
    {"rS", "-", "rC", "rC", "rS", "rS", "rC", "rS"},
    {"rS", "-", "rC", "rC", "rS", "rS", "rC", "rS"},
    {"rS", "-", "rC", "rC", "rS", "rS", "rC", "rS"},
    {"fP=", "-", "fP", "fP", "fP=", "fP=", "fP", "fP="},
    {"fP=", "-", "fP", "fP", "fP=", "fP=", "fP", "fP="},
    {"rP=", "-", "rP", "rP", "rP=", "rP=", "rP", "rS"},
    {"rS", "-", "rC", "rC", "rS", "rS", "rC", "rP"},
};
// Used when the predecessor is attached last, which can change the outcome. Combi to Normal is
// "rU" here and "rC" above: the link keeps the type it has instead of having one chosen. Assembler
// to Queue is even of another kind, "fS=" here and "rP=" above.
const char *const PredecessorTable[8][8] = {
    {"-", "dP", "-", "-", "-", "-", "-", "-"},
    {"rS", "-", "rU", "rU", "rS", "rS", "rU", "rS"},
    {"rS", "-", "rU", "rU", "rS", "rS", "rU", "rS"},
    {"rS", "-", "rU", "rU", "rS", "rS", "rU", "rS"},
    {"fS=", "-", "fP", "fP", "fS=", "fS=", "fP", "fS="},
    {"fS=", "-", "fP", "fP", "fS=", "fS=", "fP", "fS="},
    {"fS=", "-", "fP", "fP", "fS=", "fS=", "fP", "fS"},
    {"rS", "-", "rU", "rU", "rS", "rS", "rP", "rS"},
};
} // namespace

class ConnectionRules : public Links
{
protected:
    // The three types differ, so the type a link ends up with tells whether it came from the
    // predecessor, the successor or the link itself.
    cResType *predType = Generic("P");
    cResType *succType = Generic("S");
    cResType *linkType = Generic("L");

    cNode &MakeNode(int kind, cResType *type)
    {
        cNode *node = nullptr;
        switch (kind) {
        case Q: node = &Make<cNodeQueue>(); break;
        case C: node = &Make<cNodeActCombi>(); break;
        case N: node = &Make<cNodeActNormal>(); break;
        case K: node = &Make<cNodeConsolidator>(); break;
        case F: node = &Make<cNodeAuxFork>(); break;
        case D: node = &Make<cNodeAuxDynafork>(); break;
        case A: node = &Make<cNodeAuxAssembler>(); break;
        default: node = &Make<cNodeAuxDisAssembler>(); break;
        }
        // Only nodes that hold a single type take one; for a Combi, for example, the type passed
        // in has no effect.
        if (auto *holder = dynamic_cast<cHomogHolder *>(node))
            holder->SetResType(type);
        return *node;
    }

    // Null for a node without a type of its own, and also for a holder that was given none.
    static cResType *TypeOf(cNode &node)
    {
        auto *holder = dynamic_cast<cHomogHolder *>(&node);
        return holder ? holder->GetResType() : nullptr;
    }

    // Attaches one end, which must leave the link incomplete, then the other, and compares the
    // outcome with the rule. "fP=", for example, expects kind 2 and the predecessor's type when
    // the types agree, and result 3 with the second end left off when they differ.
    void Check(const char *rule, bool successorLast, bool sameTypes)
    {
        cNode &p = MakeNode(pKind, predType);
        cNode &s = MakeNode(sKind, sameTypes ? predType : succType);
        cLink &link = Make<cLink>();
        link.SetResType(linkType);
        const int first = successorLast ? link.SetPredecessor(&p) : link.SetSuccessor(&s);
        EXPECT_EQ(first, cLink::KindEndMissing);
        const int result = successorLast ? link.SetSuccessor(&s) : link.SetPredecessor(&p);
        cNode &attached = successorLast ? s : p;
        const bool attachedNow =
            (successorLast ? link.GetSuccessor() : link.GetPredecessor()) == &attached;
        const std::string r = rule;
        // A forbidden pair returns 7, but the link itself reports a missing end, since the refused
        // node is not attached.
        if (r == "-") {
            EXPECT_EQ(result, 7);
            EXPECT_EQ(link.GetKind(), cLink::KindEndMissing);
            EXPECT_FALSE(attachedNow);
            return;
        }
        // Three characters mean the rule ends in "=". The refusal shows as 3 both in the result
        // and in the link's kind, and the link must keep the type it had before.
        if (r.size() == 3 && !sameTypes && TypeOf(p) != TypeOf(s)) {
            EXPECT_EQ(result, 3);
            EXPECT_EQ(link.GetKind(), 3);
            EXPECT_FALSE(attachedNow);
            EXPECT_EQ(link.GetResType(), linkType);
            return;
        }
        const int kind = r[0] == 'd' ? 0 : r[0] == 'r' ? 1 : 2;
        EXPECT_EQ(result, kind);
        EXPECT_EQ(link.GetKind(), kind);
        EXPECT_TRUE(attachedNow);
        // Both C and U end in linkType here: the link already has a type, so there is nothing left
        // to choose.
        cResType *expectedType = r[1] == 'P' ? TypeOf(p) : r[1] == 'S' ? TypeOf(s) : linkType;
        EXPECT_EQ(link.GetResType(), expectedType);
        // Attaching works on both sides: the nodes must list the link under its name as well.
        EXPECT_EQ(s.GetInLinks().count(link.Name()), 1u);
        EXPECT_EQ(p.GetOutLinks().count(link.Name()), 1u);
    }

    // Set by the loops of the test and read by Check, which builds new nodes of these kinds on
    // each call.
    int pKind = 0;
    int sKind = 0;
};

// 8 by 8 kinds, with equal and different types and in both orders, make 256 checks, each on new
// nodes and a new link.
TEST_F(ConnectionRules, EveryPairInBothOrders)
{
    for (pKind = 0; pKind < 8; ++pKind) {
        for (sKind = 0; sKind < 8; ++sKind) {
            for (bool same : {false, true}) {
                SCOPED_TRACE(std::string(KindNames[pKind]) + " -> " + KindNames[sKind] +
                             (same ? " same type" : ""));
                {
                    SCOPED_TRACE("successor attached last");
                    Check(SuccessorTable[pKind][sKind], true, same);
                }
                {
                    SCOPED_TRACE("predecessor attached last");
                    Check(PredecessorTable[pKind][sKind], false, same);
                }
            }
        }
    }
}

// Neither node nor link has a type, so a Combi to Normal link has nothing to choose from and the
// successor is refused. The same call succeeds once the link has a type.
TEST_F(ConnectionRules, ChosenTypeWithoutAnyTypeLeavesTheSuccessorUnattached)
{
    cNode &combi = MakeNode(C, nullptr);
    cNode &normal = MakeNode(N, nullptr);
    cLink &link = Make<cLink>();
    link.SetPredecessor(&combi);
    EXPECT_EQ(link.SetSuccessor(&normal), cLink::KindEndMissing);
    EXPECT_EQ(link.GetSuccessor(), nullptr);
    EXPECT_TRUE(normal.GetInLinks().empty());
    link.SetResType(linkType);
    EXPECT_EQ(link.SetSuccessor(&normal), cLink::KindRelease);
}

// Passing null detaches the end: the Combi no longer lists the link, and the kind falls back from
// a draw to a missing end.
TEST_F(ConnectionRules, DetachingAnEndLeavesKind8)
{
    cNode &q = MakeNode(Q, predType);
    cNode &c = MakeNode(C, nullptr);
    cLink &link = Make<cLink>();
    link.SetPredecessor(&q);
    ASSERT_EQ(link.SetSuccessor(&c), cLink::KindDraw);
    EXPECT_EQ(link.SetSuccessor(nullptr), cLink::KindEndMissing);
    EXPECT_TRUE(c.GetInLinks().empty());
    EXPECT_EQ(link.GetKind(), cLink::KindEndMissing);
}

// The count stands at 0, 1 and 2 when the first three draws are allowed and at 3 when DRAWUNTIL
// stops the fourth. The three taken are the first three of the queue, in their order, and
// afterwards nDraws reads 0 again.
TEST_F(Links, CharacterizedDrawUntilCountsTheDraws)
{
    cNodeQueue &q = Queue("Q", truck);
    cLink &link = Connect(q, Make<cNodeActCombi>("C"), "L");
    link.SetDrawUntilText("nDraws>=3");
    Fill(q, 5.0);
    std::vector<cResChar *> waitedLongest = {At(q, 0), At(q, 1), At(q, 2)};
    tResList drawn = link.Draw();
    ASSERT_EQ(drawn.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(drawn[i].get(), waitedLongest[i]);
    EXPECT_EQ(q.CurCount, 2.0);
    EXPECT_EQ(link.GetProperty("nDraws"), 0.0);
}
