/*
 * Checks how model code becomes statements and where those statements end up. Text is split at
 * line feeds, cut into statements at semicolons, and sorted by ParseCode into the network's start
 * list, the hook lists of nodes and links, or the IF hooks. The tests compare the text of each
 * list with what the code should leave there. Others run the declarations or the IF hooks and look
 * at the saved values and print buffers that result.
 */
#include "network_fixture.h"

#include <gtest/gtest.h>

namespace {

using tTexts = std::vector<std::string>;

TEST(ModelCodeExtraction, TakesStatementsLineByLine)
{
    // Expected texts keep their blanks, as in " STREAMS 3". In the hidden semicolon case, the
    // first line is cut to "A 1 " and then continues with "C 3;", giving the single statement "A 1
    // C 3".
    const struct
    {
        const char *name;
        tTexts lines;
        tTexts statements;
    } cases[] = {
        {"two on one line", {"SEED 5; STREAMS 3;"}, {"SEED 5", " STREAMS 3"}},
        {"continued without a space", {"SAVEVALUE x", "5;"}, {"SAVEVALUE x5"}},
        {"comment then semicolon", {"SAVEVALUE x 5 \\ comment", ";"}, {"SAVEVALUE x 5 "}},
        {"comment hides a semicolon", {"A 1 \\ ; B 2;", "C 3;"}, {"A 1 C 3"}},
        {"last line without semicolon", {"SEED 5;", "SIMULATE"}, {"SEED 5", "SIMULATE"}},
        {"single line without semicolon", {"SIMULATE"}, {"SIMULATE"}},
        // The second statement of a line waits and is taken at the next line, before it.
        {"one per line", {"A; B;", "C;", "D;"}, {"A", " B", "C", "D"}},
        {"leftovers at the end", {"A; B; C; D"}, {"A", " B", " C", " D"}},
        {"blank statements skipped", {"  ;", ";;", "", "A;", "   "}, {"A"}},
        {"empty lines kept as lines", {"A", "", "B;"}, {"AB"}},
        {"no lines", {}, {}},
        {"only a comment", {"\\ nothing here"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractStatements(c.lines), c.statements);
    }
}

TEST(ModelCodeExtraction, SplitsTextAtLineFeedsKeepingEmptyLines)
{
    // A line feed separates lines rather than ending them, so a final one leaves an empty last
    // line and empty text is still one line.
    EXPECT_EQ(SplitLines("a\n\nb"), (tTexts{"a", "", "b"}));
    EXPECT_EQ(SplitLines("a\n"), (tTexts{"a", ""}));
    EXPECT_EQ(SplitLines(""), (tTexts{""}));
}

std::vector<std::string> Texts(const tStatementList &statements)
{
    std::vector<std::string> texts;
    for (const auto &statement : statements)
        texts.push_back(statement->GetText());
    return texts;
}

class ModelCode : public LanguageTest
{
protected:
    // Initialized after the base fixture is constructed, so the builder it calls is ready.
    cResType *soil = Generic("Soil");
};

TEST_F(ModelCode, DeclarationsOnlyKeepsSavevaluesAndVariables)
{
    Queue("Q1", soil);
    Parse("SEED 5; SAVEVALUE x 1;\nONENTRY Q1 SAVEVALUE y 2;\nVARIABLE v x*2;\n"
          "IF 1+ POST \"bad condition, not parsed\";\nSIMULATE",
          true);
    // Only statements that themselves begin with a declaration keyword stay: the SAVEVALUE behind
    // ONENTRY is dropped with its hook.
    EXPECT_EQ(Texts(net.InitStatements()), (tTexts{" SAVEVALUE x 1", "VARIABLE v x*2"}));
    EXPECT_TRUE(net.FindQueue("Q1")->GetOnEntry().empty());
    EXPECT_TRUE(net.IfHooks().empty());
}

TEST_F(ModelCode, DeclarationsRunAtOnceForTheEditor)
{
    // The variable sees the saved value, so twice+1 is 4*2+1 = 9. MULTISIM is not a declaration,
    // and the number of runs stays 1.
    RunDeclarations(net, "SEED 5;\nSAVEVALUE rate 4;\nVARIABLE twice rate*2;\nMULTISIM 3");
    EXPECT_EQ(net.SaveValues().at("rate"), 4.0);
    EXPECT_EQ(cExpression("twice+1").Evaluate(), 9.0);
    EXPECT_EQ(net.GetNumRuns(), 1);
    EXPECT_TRUE(net.InitStatements().empty());
    // Declarations run in order until one throws: a is already set and c is never reached. The
    // start list is emptied even then, so no leftovers run later.
    EXPECT_THROW(RunDeclarations(net, "SAVEVALUE a 1;\nSAVEVALUE b 1/0;\nSAVEVALUE c 3"),
                 cException);
    EXPECT_EQ(net.SaveValues().at("a"), 1.0);
    EXPECT_EQ(net.SaveValues().count("c"), 0u);
    EXPECT_TRUE(net.InitStatements().empty());
}

TEST_F(ModelCode, FullModeSortsStatementsIntoTheirLists)
{
    // One element of each kind lets the code below also name the wrong kind for a hook. Such hooks
    // are dropped without an error.
    cNodeQueue &q = Queue("Q1", soil);
    cNodeActCombi &combi = Make<cNodeActCombi>("Combi1");
    cNodeActNormal &normal = Make<cNodeActNormal>("Haul");
    cLink &link = Connect(q, combi, "L1");
    Parse("SEED 5;\n"
          "ONSTART Combi1 SAVEVALUE n Combi1.TotInst;\n"
          "ONSTART Queue1 SAVEVALUE dropped 1;\n" // no such activity
          "ONSTART Q1 SAVEVALUE dropped 1;\n"     // not an activity
          "ONEND Haul PRINT log   'a  b';\n"
          "BEFOREEND Combi1 POST;\n"
          "BEFOREDRAWS Combi1 A;\nBEFOREDRAWS Haul dropped;\n"
          "ONENTRY Q1 B;\nONENTRY Combi1 dropped;\n"
          "ONFLOW L1 C;\nONFLOW Q1 dropped;\n"
          "AFTERTIMEADVANCE D 1;\nBEFORETIMEADVANCE E;\n"
          "IF Q1.CurCount>5 POST \"full\";\n"
          "onstart Combi1 F;\n" // hook keywords are upper case
          "SIMULATE");
    // Start statements keep their written text, while hook statements are rebuilt from their words
    // with a space after each. That explains the trailing blanks below, and why 'a  b' loses a
    // space even inside quotes.
    EXPECT_EQ(Texts(net.InitStatements()), (tTexts{"SEED 5", "onstart Combi1 F", "SIMULATE"}));
    EXPECT_EQ(Texts(combi.GetOnStart()), (tTexts{"SAVEVALUE n Combi1.TotInst "}));
    EXPECT_EQ(Texts(normal.GetOnEnd()), (tTexts{"PRINT log 'a b' "}));
    EXPECT_EQ(Texts(combi.GetBeforeEnd()), (tTexts{"POST "}));
    EXPECT_EQ(Texts(combi.GetBeforeDraws()), (tTexts{"A "}));
    EXPECT_EQ(Texts(q.GetOnEntry()), (tTexts{"B "}));
    EXPECT_EQ(Texts(link.GetOnFlow()), (tTexts{"C "}));
    EXPECT_EQ(Texts(net.AfterTimeAdvanceStatements()), (tTexts{"D 1 "}));
    EXPECT_EQ(Texts(net.BeforeTimeAdvanceStatements()), (tTexts{"E "}));
    ASSERT_EQ(net.IfHooks().size(), 1u);
    EXPECT_EQ(net.IfHooks()[0].first->GetText(), "Q1.CurCount>5");
    EXPECT_EQ(net.IfHooks()[0].second->GetText(), "POST \"full\" ");
}

TEST_F(ModelCode, ABadIfConditionEndsTheParse)
{
    try {
        // The error comes from the parse itself, before any hook is stored, and the SEED statement
        // after it is not reached.
        Parse("IF 1/0 POST \"x\";\nSEED 5;");
        FAIL() << "no exception";
    } catch (const cException &e) {
        EXPECT_EQ(e.GetCode(), 2);
        EXPECT_EQ(e.GetMessage(), "Division by 0.");
    }
    EXPECT_TRUE(net.IfHooks().empty());
    EXPECT_TRUE(net.InitStatements().empty());
}

TEST_F(ModelCode, InitialContentsBecomeInitStatementsInNameOrder)
{
    const struct
    {
        const char *queue;
        const char *content;
    } queues[] = {{"Q3", "5"}, {"Q1", "0"}, {"Q2", "0-2.5"}, {"A", "1/3"}, {"Z", "0*1"}};
    // The queues are created out of name order, so the sorted result cannot come from creation
    // order.
    for (const auto &q : queues)
        Queue(q.queue, soil).SetInitialContentText(q.content);
    Make<cNodeActCombi>("B");
    // Contents are evaluated before zero is tested, so "0*1" is left out just like "0", while the
    // negative amount stays. Values are written with six decimals, 1/3 as 0.333333, and SIMULATE
    // closes the list.
    net.AddInitialContents();
    EXPECT_EQ(Texts(net.InitStatements()),
              (tTexts{"INIT A 0.333333", "INIT Q2 -2.500000", "INIT Q3 5.000000", "SIMULATE"}));
}

TEST_F(ModelCode, IfHooksRunTheStatementsWhoseConditionHolds)
{
    Parse("IF SimTime>=10 PRINT late \"%f\" SimTime;\n"
          "IF 0 PRINT never \"x\";\n"
          "IF 1 PRINT always \"%f\" SimTime;\n"
          "IF nan PRINT nan \"x\";\n"); // not a number counts as true
    // The first pass runs at time 0, where SimTime>=10 fails. The hooks remain after it, so the
    // second pass prints again at 12.5.
    net.RunIfHooks();
    net.SetTime(12.5);
    net.RunIfHooks();
    const auto &texts = net.GetRunOutput().GetTexts();
    // A buffer exists only once something has been printed to it, so the false condition leaves no
    // entry at all.
    EXPECT_EQ(texts.count("never"), 0u);
    EXPECT_EQ(texts.at("late"), "12.500000\n");
    EXPECT_EQ(texts.at("always"), "0.000000\n12.500000\n");
    EXPECT_EQ(texts.at("nan"), "x\nx\n");
}

} // namespace
