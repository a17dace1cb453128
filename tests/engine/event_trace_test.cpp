// The packed trace against the text each line stands for, written here the way the lines were
// written as text before they were packed.
#include "engine/cEventTrace.h"
#include "engine/cTraceText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Appends lines of different kinds to a trace, builds the text expected for each beside it, and
// compares the two when the trace is read back. The expected numbers go through AppendFixed with
// two decimals, so these tests are about names, fields and line order, not about rounding. Both
// tests call Clear before the first append, and the second calls it again to show that a full
// trace can be used anew.
std::string Fixed2(double value)
{
    std::string text;
    AppendFixed(text, value, 2);
    return text;
}

TEST(EventTrace, LinesReadBackAsTheirTextWhateverTheNames)
{
    // The limit of 5000 lies well above the 1200 lines appended, so a missing line here cannot
    // come from the limit.
    cEventTrace trace(5000);
    trace.Clear();
    std::vector<std::string> expected;
    const std::string longName(300, 'n'); // longer than any element name: written in the record
    for (int i = 0; i < 1200; ++i) {
        // More distinct names than can be numbered: the later ones are written in the record.
        const std::string name = i % 7 == 0 ? longName : "E" + std::to_string(i % 400);
        const double time = i * 0.37 + 0.005;
        // The kind changes with i % 6 while names and flags follow other remainders, so they mix.
        // Case 1 sees only odd i, where i % 4 is 1 or 3, which gives both BEFOREEND (i = 1) and
        // ONEND (i = 7). Case 3 writes the long name as the chosen target at i = 15.
        switch (i % 6) {
        case 0:
            trace.AppendAttempt(time, name, cEventTrace::eAttempt::FailQueueSupport);
            expected.push_back(Fixed2(time) + ",ATTEMPT," + name + ",Fail-QueueSupport,,,,\n");
            break;
        case 1:
            trace.AppendInstance(time, i % 4 == 1, name, i);
            expected.push_back(Fixed2(time) + (i % 4 == 1 ? ",BEFOREEND," : ",ONEND,") + name +
                               "(" + std::to_string(i) + "),,,,\n");
            break;
        case 2:
            trace.AppendDraw(time, name, i / 3.0, -0.125 * i);
            expected.push_back(Fixed2(time) + ",ONDRAWFROM," + name + ",,,," + Fixed2(i / 3.0) +
                               "," + Fixed2(-0.125 * i) + ",\n");
            break;
        case 3:
            trace.AppendForkChoice(time, i % 4 == 3, name, 0.5, i % 5 ? "Next" : longName);
            expected.push_back(Fixed2(time) + (i % 4 == 3 ? ",FORKCHOOSE," : ",FORKNOCHOOSE,") +
                               name + ",,,,,,0.50," + (i % 5 ? "Next" : longName) + "\n");
            break;
        case 4:
            trace.AppendAttempt(time, name, cEventTrace::eAttempt::Success);
            expected.push_back(Fixed2(time) + ",ATTEMPT," + name + ",Success,,,,\n");
            break;
        default:
            trace.AppendText("free text " + name + "\n");
            expected.push_back("free text " + name + "\n");
        }
    }
    ASSERT_EQ(trace.LineCount(), expected.size());
    EXPECT_EQ(trace.Lines(), expected);
    // Reads single lines by index as well as the whole list. The step 37 shares no factor with 6,
    // so the sampled lines cover each of the six kinds.
    for (std::size_t i = 0; i < expected.size(); i += 37)
        EXPECT_EQ(trace.Line(i), expected[i]) << i;
    EXPECT_EQ(trace.Line(expected.size() - 1), expected.back());
}

TEST(EventTrace, StopsAtItsLimitAndStartsAfreshWhenCleared)
{
    cEventTrace trace(3);
    trace.Clear();
    // Five appends meet a limit of three: times 0, 1 and 2 are kept, 3 and 4 are dropped without
    // an error.
    for (int i = 0; i < 5; ++i)
        trace.AppendAttempt(i, "Load", cEventTrace::eAttempt::FailSemaphore);
    EXPECT_FALSE(trace.HasRoom());
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"0.00,ATTEMPT,Load,Fail-Semaphore,,,,\n",
                                                       "1.00,ATTEMPT,Load,Fail-Semaphore,,,,\n",
                                                       "2.00,ATTEMPT,Load,Fail-Semaphore,,,,\n"}));
    // After clearing, the new line must stand alone and read back with its own name Q, not with
    // the Load of the earlier lines.
    trace.Clear();
    trace.AppendDraw(1.5, "Q", 2, 3);
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{"1.50,ONDRAWFROM,Q,,,,2.00,3.00,\n"});
}

} // namespace
