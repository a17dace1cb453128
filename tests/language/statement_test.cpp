/*
 * Runs command statements from their text and checks what they leave behind: seeds, named values,
 * queue contents, printed text and the exceptions raised. The first three tests set up no network;
 * they cover how a text is split into words, how keyword and arguments are taken from those words,
 * and how a quoted format is filled. The tests on the Statements fixture pass text through Exec or
 * ErrorOf and read the effect back from the shared net, so within one test later statements build
 * on earlier ones. The last test uses a network that records the messages it is sent.
 */
#include "network_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tWords = std::vector<std::string>;

// A word with a quote opens a group, and the words up to the next one with a quote are joined by
// single blanks. So 'a   b' is read as two words and comes back as 'a b', with its quotes kept.
TEST(StatementWords, SplitsAtWhitespaceAndGroupsQuotedWords)
{
    const struct
    {
        const char *text;
        tWords words;
    } cases[] = {
        {"SEED 5", {"SEED", "5"}},
        {"  SEED \t 5  ", {"SEED", "5"}},
        {"", {}},
        {" \t ", {}},
        {"PRINT log 'a   b' c", {"PRINT", "log", "'a b'", "c"}},
        {"X 'Uniform(1, 2)' y", {"X", "'Uniform(1, 2)'", "y"}},
        // A word holding both quotes still opens a group and swallows up to the next quote.
        {"A 'x' b c 'd e", {"A", "'x' b c 'd", "e"}},
        // An unclosed group runs to the end of the text.
        {"A 'open b c", {"A", "'open b c"}},
        {"A a'b c d'e f", {"A", "a'b c d'e", "f"}},
    };
    for (const auto &c : cases) {
        // Names the failing text in the report, since all cases share the one check below and
        // EXPECT lets the remaining cases run.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cStatement::SplitWords(c.text), c.words);
    }
}

// The raw text keeps its double blanks while the arguments come from the split words, so the two
// differ inside a quoted group. Blank text gives an empty keyword rather than an error.
TEST(StatementWords, ConstructionTakesKeywordAndArguments)
{
    cStatement s("SAVEVALUE  x 'a  +  b'");
    EXPECT_EQ(s.GetText(), "SAVEVALUE  x 'a  +  b'");
    EXPECT_EQ(s.GetKeyword(), "SAVEVALUE");
    EXPECT_EQ(s.GetArguments(), (tWords{"x", "'a + b'"}));

    cStatement empty("   ");
    EXPECT_EQ(empty.GetKeyword(), "");
    EXPECT_TRUE(empty.GetArguments().empty());
}

// The text between the double quotes is the format, and the words after it are expressions
// evaluated in order; text before it is dropped. %d cuts toward zero: 0-2.9 is -2.9 and prints -2.
// Without a closing quote the format runs to the end, so no word is left for %d and both blanks
// around it remain. In %%d the pair %% counts as an unknown conversion, which leaves d as plain
// text.
TEST(StatementFormat, FillsPlaceholdersFromTheWordsAfterTheFormat)
{
    const struct
    {
        const char *text;
        const char *result;
    } cases[] = {
        {"\"t=%f n=%d\" 12.5 3 ", "t=12.500000 n=3"},
        {"before \"x\" after", "x"},
        {"no quotes at all", "no quotes at all"},
        {"\"unclosed %d 4", "unclosed  4"},
        {"", ""},
        {"\"%d|%d|%d\" 2.9 0-2.9 0", "2|-2|0"},
        {"\"%d\" 4294967297", "4294967297"}, // the whole integer part, beyond 32 bits
        {"\"%d\" 2147483648", "2147483648"},
        {"\"%f %f\" inf nan", "inf nan"},
        // Decisions: an unknown conversion stays as written and takes no word, a placeholder
        // with no word left gives nothing.
        {"\"50%x %d%\" 7", "50%x 7%"},
        {"\"%%d\" 5", "%%d"},
        {"\"a%db%fc\"", "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cStatement::Format(c.text), c.result);
    }
    // A number far longer than any fixed buffer is written whole.
    const std::string huge = cStatement::Format("\"%f\" 1e300");
    // 1e300 has 301 digits before the point; the point and six decimals make the other 7
    // characters.
    EXPECT_EQ(huge.size(), 301u + 7u);
    // Only the leading digits are compared, because a double cannot hold 1e300 exactly and its
    // later digits are not all zero.
    EXPECT_EQ(huge.substr(0, 16), "1000000000000000");
    EXPECT_EQ(huge.substr(huge.size() - 7), ".000000");
}

class Statements : public LanguageTest
{
protected:
    // A reference, so the tests see the reseeding that statements do on the network's own streams.
    cRandomStreams &streams = net.GetContext().GetStreams();
    cResType *soil = Generic("Soil");
    // Weight is a saved property: each new load carries it, starting at 0.
    cResTypeCompound *load = Compound("Load", {"Weight"});
};

TEST_F(Statements, WrongArgumentCountsRaiseTheKeywordsMessage)
{
    const std::string syntax = "Syntax error in statement:\n";
    const std::string count = "Incorrect number of arguments in statement:\n";
    const struct
    {
        const char *text;
        // Refers to one of the two strings above, which must therefore be declared before the
        // table and outlive it.
        const std::string &message;
    } cases[] = {
        {"SEED 1 2", syntax},
        {"SEED", syntax},
        {"STREAMS", syntax},
        {"MULTISIM 1 2", syntax},
        {"SAVEVALUE x", syntax},
        {"SAVEVALUE x 1 2", syntax},
        {"VARIABLE v", syntax},
        {"ADDTORESULTS a", syntax},
        {"SETATTRIBUTE C Duration", syntax},
        {"INIT Q", syntax},
        {"SIMULATECONDITION", count},
        {"SIMULATE now", count},
        {"PRINT log", count},
        {"ASSIGN x", count},
        {"ASSIGN x 1 2", count},
    };
    // The message ends with the whole statement text. Surplus words are an error only for some
    // keywords: SETATTRIBUTE and INIT need a minimum but ignore what follows, as later tests show.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const cException e = ErrorOf(c.text);
        EXPECT_EQ(e.GetCode(), 1);
        EXPECT_EQ(e.GetMessage(), c.message + c.text);
    }
}

TEST_F(Statements, UnknownKeywordDoesNothing)
{
    EXPECT_FALSE(Exec("FOO 1 2"));
    EXPECT_FALSE(Exec("seed 5")); // keywords are upper case
    EXPECT_TRUE(Exec("POST"));
}

TEST_F(Statements, SeedAndStreamsReseedTheStreamSet)
{
    Exec("SEED 12345");
    // Exact comparison pins the generator's sequence, so any change to seeding or to the order of
    // draws shows up here.
    EXPECT_EQ(streams.NextUniform(0), 0.7270046058822381);
    Exec("SEED 1.9"); // truncated
    EXPECT_EQ(streams.GetSeed(), 1);
    EXPECT_EQ(streams.NextUniform(0), 0.08519885256797011);
    Exec("STREAMS 2.5");
    EXPECT_EQ(streams.GetStreamCount(), 2);
    EXPECT_EQ(streams.NextUniform(1), 0.33059248559765264);
    // The argument is an expression, evaluated twice: the check draws first.
    Exec("SEED 1");
    Exec("SAVEVALUE x Rnd()");
    // Rnd() advances the stream at each evaluation, so the saved number is the second draw after
    // the seed. Dropping the evaluation done by the check would save the first draw instead.
    EXPECT_EQ(net.SaveValues().at("x"), 0.893356);
}

TEST_F(Statements, MultisimNeedsAPositiveCount)
{
    const std::string message = "Expression does not evaluate to positive integer in:\n";
    // The value is truncated before it is tested, so 0.9 counts as 0 and is refused, while 3.7
    // below gives 3 runs.
    for (const char *text : {"MULTISIM 0", "MULTISIM 0.9", "MULTISIM 0-2"}) {
        SCOPED_TRACE(text);
        const cException e = ErrorOf(text);
        EXPECT_EQ(e.GetCode(), 1);
        EXPECT_EQ(e.GetMessage(), message + text);
        EXPECT_EQ(net.GetNumRuns(), 1);
    }
    Exec("MULTISIM 3.7");
    EXPECT_EQ(net.GetNumRuns(), 3);
}

TEST_F(Statements, SaveValueDeclaresBeforeItsExpressionFails)
{
    const cException e = ErrorOf("SAVEVALUE y 1/0");
    // Code 2 comes from the failing expression; faults that the statement itself finds carry code
    // 1.
    EXPECT_EQ(e.GetCode(), 2);
    EXPECT_EQ(e.GetMessage(), "Division by 0.");
    EXPECT_EQ(net.GetContext().GetKind("y"), cExpressionContext::SaveValue);
    // A name can thus be declared without having a value yet, so code that looks up a declared
    // name must allow for a missing entry.
    EXPECT_EQ(net.SaveValues().count("y"), 0u);

    Exec("SAVEVALUE x 5");
    // A quoted group is one word; the space after it stays in the operand and still reads.
    Exec("SAVEVALUE x 'x*   2'");
    EXPECT_EQ(net.SaveValues().at("x"), 10.0);
    Exec("ASSIGN x x+4");
    // The old value is read before the new one is stored: 5*2 gives 10, then 10+4 gives 14.
    EXPECT_EQ(net.SaveValues().at("x"), 14.0);
    // A name first declared by SAVEVALUE keeps that kind.
    Exec("VARIABLE x 3");
    EXPECT_EQ(net.GetContext().GetKind("x"), cExpressionContext::SaveValue);
}

TEST_F(Statements, VariableStoresTheExpressionForLaterUse)
{
    Exec("SAVEVALUE a 2");
    Exec("VARIABLE v a*3");
    Exec("ASSIGN a 5");
    Exec("SAVEVALUE w v");
    // v is evaluated when w is saved, with a already 5, so 5*3 gives 15; evaluating at the
    // declaration would have given 6.
    EXPECT_EQ(net.SaveValues().at("w"), 15.0);
    Exec("VARIABLE v a+1"); // replaces the stored expression
    EXPECT_EQ(net.Variables().at("v")->GetText(), "a+1");

    Queue("Q1", soil);
    Exec("VARIABLE content Q1.CurCount");
    Exec("INIT Q1 3");
    Exec("SAVEVALUE w content");
    EXPECT_EQ(net.SaveValues().at("w"), 3.0);
}

TEST_F(Statements, AddToResultsStoresTheTextUnchecked)
{
    Exec("ADDTORESULTS Prod 1/0");
    Exec("ADDTORESULTS Prod C1.TotInst");
    // Evaluating 1/0 would have raised an error. The second statement replaces the first entry of
    // the same name.
    EXPECT_EQ(net.Results().at("Prod"), "C1.TotInst");
}

TEST_F(Statements, SetAttributeChangesDurationsAndInitialContents)
{
    cNodeActCombi &combi = Make<cNodeActCombi>("Combi1");
    cNodeQueue &queue = Queue("Q1", soil);
    // The duration is the third argument alone, so it must be written without blanks.
    Exec("SETATTRIBUTE Combi1 Duration Uniform(1,2) ignored words");
    EXPECT_EQ(combi.GetDurationText(), "Uniform(1,2)");
    Exec("SETATTRIBUTE Q1 InitialContent 7");
    EXPECT_EQ(queue.GetInitialContentText(), "7");
    // Other attributes, other kinds and unknown elements change nothing.
    Exec("SETATTRIBUTE Q1 Duration 9");
    Exec("SETATTRIBUTE Combi1 InitialContent 9");
    Exec("SETATTRIBUTE Nowhere Duration 9");
    EXPECT_EQ(combi.GetDurationText(), "Uniform(1,2)");
    EXPECT_EQ(queue.GetInitialContentText(), "7");
    // The text is not unquoted, so its check fails and the old duration stays.
    const cException e = ErrorOf("SETATTRIBUTE Combi1 Duration 'Uniform(1, 2)'");
    EXPECT_EQ(e.GetCode(), 2);
    EXPECT_EQ(combi.GetDurationText(), "Uniform(1,2)");
}

TEST_F(Statements, InitFillsGenericAndCompoundQueues)
{
    cNodeQueue &pile = Queue("Pile", soil);
    cNodeQueue &loads = Queue("Loads", load);
    Exec("INIT Pile 2+3");
    // A generic queue holds one resource that carries the whole amount, so the content has one
    // entry while the count is 5.
    ASSERT_EQ(pile.GetContent().size(), 1u);
    EXPECT_EQ(pile.CurCount, 5.0);
    EXPECT_EQ(pile.TotCount, 5.0);

    Exec("INIT Loads 2.5 ignored"); // a plain count, rounded up by the loop
    // A compound queue holds one object per resource: a loop counting 0, 1, 2 below 2.5 makes
    // three. The next INIT adds to them, and the numbering goes on with Load_4.
    ASSERT_EQ(loads.GetContent().size(), 3u);
    Exec("INIT Loads 1");
    EXPECT_EQ(loads.CurCount, 4.0);
    const auto &named = net.CharResources();
    for (const char *name : {"Load_1", "Load_2", "Load_3", "Load_4"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(named.count(name), 1u);
        // The type and the network must list the same object under a name, not two copies.
        EXPECT_EQ(load->Instances().at(name), named.at(name));
        EXPECT_EQ(named.at(name)->GetHoldingQueue(), &loads);
    }
    Exec("INIT Loads -5.000000"); // creates none
    Exec("INIT Loads nan");
    EXPECT_EQ(loads.CurCount, 4.0);
}

TEST_F(Statements, InitRefusesBadQueuesTypesAndCounts)
{
    Queue("Loads", load);
    Make<cNodeQueue>("Untyped");
    Make<cNodeActCombi>("Combi1");
    const struct
    {
        const char *text;
        const char *message;
    } cases[] = {
        {"INIT Nowhere 5", "Incorrect queue name in statement:\n"},
        {"INIT Combi1 5", "Incorrect queue name in statement:\n"},
        {"INIT Untyped 5", "Incorrect resource name in statement:\n"},
        // Decision: a compound count must read as a finite number.
        {"INIT Loads 2+3", "Syntax error in statement:\n"},
        {"INIT Loads inf", "Syntax error in statement:\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const cException e = ErrorOf(c.text);
        EXPECT_EQ(e.GetCode(), 1);
        // One side must be a std::string, as two character pointers cannot be added.
        EXPECT_EQ(e.GetMessage(), c.message + std::string(c.text));
    }
}

TEST_F(Statements, SimulateConditionSetsTheEndCondition)
{
    Exec("SIMULATECONDITION SimTime>=100 rest ignored");
    EXPECT_EQ(net.EndCondition().GetText(), "SimTime>=100");
    EXPECT_EQ(ErrorOf("SIMULATECONDITION 1+").GetCode(), 2);
    // A condition that fails its check must leave the earlier one in force.
    EXPECT_EQ(net.EndCondition().GetText(), "SimTime>=100");
}

TEST_F(Statements, PrintAppendsFormattedLinesToNamedBuffers)
{
    Exec("SAVEVALUE n 3");
    Exec("PRINT log \"t=%f   n=%d\" 12.5 n");
    Exec("PRINT log \"again\"");
    Exec("PRINT other plain words");
    const auto &texts = net.GetRunOutput().GetTexts();
    // The split has already reduced the three blanks to one before the format is filled. Each
    // PRINT ends its text with a line break, so a buffer grows by whole lines.
    EXPECT_EQ(texts.at("log"), "t=12.500000 n=3\nagain\n");
    // Without quotes the joined words are printed as they are, including the blank that follows
    // the last word.
    EXPECT_EQ(texts.at("other"), "plain words \n");
}

TEST_F(Statements, AssignSetsSavedPropertiesOfTheFirstResource)
{
    Queue("Loads", load);
    Queue("Pile", soil);
    const std::string notContainer = "First part of SAVEPROP variable is not a container.";
    const std::string notCharacterized =
        "Second part of SAVEPROP variable is not a Characterized Resource.";
    EXPECT_EQ(ErrorOf("ASSIGN Nowhere.Weight 1").GetMessage(), notContainer);
    EXPECT_EQ(ErrorOf("ASSIGN y 1").GetMessage(), notContainer); // neither SAVEVALUE nor queue
    // Decision: an empty queue has no resource to set, and nothing is read from it.
    EXPECT_EQ(ErrorOf("ASSIGN Loads.Weight 1").GetMessage(), notCharacterized);
    EXPECT_EQ(ErrorOf("ASSIGN Pile.Weight 1").GetMessage(), notCharacterized);
    EXPECT_EQ(ErrorOf("ASSIGN Loads.Weight 1").GetCode(), 1);

    Exec("INIT Loads 2");
    Exec("ASSIGN Loads.Weight 2*5");
    Exec("ASSIGN Loads.Colour 3"); // no such property: nothing changes
    Exec("ASSIGN Loads 4");        // no attribute part
    // Comparing the whole map also proves that Colour was not added. 2*5 gives 10 on the first
    // load only; the second keeps its 0.
    EXPECT_EQ(net.CharResources().at("Load_1")->GetSavedProperties(),
              (std::map<std::string, double, std::less<>>{{"Weight", 10.0}}));
    EXPECT_EQ(net.CharResources().at("Load_2")->GetSavedProperties().at("Weight"), 0.0);
}

// Keeps the posted texts in order of arrival, so a test can compare the whole sequence.
class MessageNetwork : public cNetwork
{
public:
    void Message(const std::string &text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

TEST(StatementPost, SendsTheFormattedTextToTheController)
{
    // The statements are not handed this network, yet their messages reach it, so it must exist
    // before the first Execute.
    MessageNetwork net;
    cStatement("POST \"done\"").Execute();
    cStatement("POST").Execute();
    cStatement("POST \"n=%d\" 4").Execute();
    // A bare POST still sends a message, with empty text, so three statements give three entries.
    EXPECT_EQ(net.messages, (std::vector<std::string>{"done", "", "n=4"}));
}

} // namespace
