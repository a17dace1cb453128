/*
 * Exercises the two kinds of text a simulation run leaves behind: the trace lines kept in the
 * network's memory, and the run output, whose rows wait in memory until they go to a log file in a
 * directory of its own. The trace tests drive the model and compare finished lines, while the log
 * tests add rows and then read the file back to see what has arrived. A failed write shows as a
 * false result with the rows still pending, so several tests check the return value, the pending
 * rows and the disk together.
 */
#include "engine_fixture.h"

#include <clocale>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A file that can't be opened yields an empty string rather than an error, so a missing log looks
// the same as an empty one here.
std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts line ends, so a last line without one is not counted. A log with its header and 2000 rows
// gives 2001.
std::size_t CountLines(const std::string &text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}
} // namespace

using Trace = EngineTest;

TEST_F(Trace, ResetLeavesExactlyTheHeader)
{
    // Gives the reset something to discard, so that a size of 1 afterwards can't just be the state
    // before it.
    net.AppendTrace("x\n");
    net.ResetRun();
    ASSERT_EQ(net.GetTrace().size(), 1u);
    EXPECT_EQ(net.GetTrace()[0], "*SNo*,*SimTime*,*Action*,*NodeName*,*AttemptResult*,"
                                 "*ActStartTime*,*ActEndTime*,*QCurCount*,*QTotCount*,"
                                 "*FStrength*,*FSucc*\n");
}

TEST_F(Trace, KeepsTheHeaderAndTheFirstEventsUpToTheBound)
{
    cNodeQueue &q = Queue("Q", Generic("Soil"));
    Fill(q, 100000.0);
    // The header takes one of the 50000 places, leaving 49999 for draws 0 to 49998. The last kept
    // line therefore has time 49998.00 and content 100000 - 49999 = 50001. The later draws still
    // run but leave no line.
    for (int i = 0; i < 60000; ++i) {
        net.SetTime(i);
        q.DrawAmount(1.0);
    }
    const auto &trace = net.GetTrace();
    ASSERT_EQ(trace.size(), 50000u);
    EXPECT_EQ(trace[1], "0.00,ONDRAWFROM,Q,,,,99999.00,100000.00,\n");
    EXPECT_EQ(trace.back(), "49998.00,ONDRAWFROM,Q,,,,50001.00,100000.00,\n");
    EXPECT_FALSE(net.TraceHasRoom());
}

TEST_F(Trace, NumbersIgnoreTheUsersLocale)
{
    const char *commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    const char *applied = nullptr;
    // setlocale returns null for a locale that is not installed, and the spelling of the names
    // differs between systems, so the first one accepted is used.
    for (const char *name : commaLocales)
        if ((applied = std::setlocale(LC_ALL, name)))
            break;
    if (!applied)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    cNodeActCombi &load = Make<cNodeActCombi>("Load");
    cNodeQueue &q = Queue("Q", Generic("Soil"));
    Connect(q, load, "L1");
    StartRun();
    Fill(q, 1.5);
    net.SetTime(3.456);
    load.Attempt();
    // The locale belongs to the whole process. It is put back before the assertions, because a
    // failing ASSERT returns at once and would leave the comma to later tests.
    std::setlocale(LC_ALL, "C");
    const auto &trace = net.GetTrace();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[1], "3.46,ATTEMPT,Load,Success,,,,\n");
    EXPECT_EQ(trace[2], "3.46,ONDRAWFROM,Q,,,,0.50,1.50,\n");
}

TEST_F(Trace, RunLogLivesInAPrivateDirectory)
{
    cRunOutput &output = net.GetRunOutput();
    const std::filesystem::path path = output.GetFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.filename(), "my_temp_file.txt");
    EXPECT_EQ(path.parent_path().parent_path(), std::filesystem::temp_directory_path());
    struct stat info
    { };
    // lstat does not follow a symbolic link, so a link to a directory would fail the S_ISDIR
    // check.
    ASSERT_EQ(::lstat(path.parent_path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());

    // Each network makes its own directory, and takes it away again.
    std::filesystem::path other;
    {
        // The inner block ends this object's life before the final check. The write puts a file
        // into the directory first, so the removal has to cope with one that is not empty.
        cRunOutput second(&net);
        other = second.GetFilePath().parent_path();
        EXPECT_NE(other, path.parent_path());
        EXPECT_TRUE(second.WriteFresh("x\n"));
    }
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(Trace, RowsReachTheLogInBurstsOfAThousand)
{
    cRunOutput &output = net.GetRunOutput();
    ASSERT_TRUE(output.WriteFresh("Num,SimTime\n"));
    // Row 999 still leaves just the header on disk, and row 1000 empties the pending list. After
    // 2500 rows two bursts have been written and 500 rows wait for the explicit Flush.
    for (int i = 1; i <= 2500; ++i) {
        output.AddRow(std::to_string(i) + ",1.000000,");
        if (i == 999) {
            EXPECT_EQ(CountLines(ReadFile(output.GetFilePath())), 1u);
        }
        if (i == 1000 || i == 2000) {
            EXPECT_TRUE(output.GetPendingRows().empty());
        }
    }
    EXPECT_EQ(output.GetPendingRows().size(), 500u);
    EXPECT_EQ(CountLines(ReadFile(output.GetFilePath())), 2001u);
    EXPECT_TRUE(output.Flush());
    const std::string text = ReadFile(output.GetFilePath());
    EXPECT_EQ(CountLines(text), 2501u);
    EXPECT_EQ(text.substr(0, 24), "Num,SimTime\n1,1.000000,\n");
    EXPECT_EQ(text.substr(text.size() - 15), "2500,1.000000,\n");
    output.RemoveFile();
    EXPECT_FALSE(std::filesystem::exists(output.GetFilePath()));
}

TEST_F(Trace, ASymbolicLinkInPlaceOfTheLogIsRefused)
{
    cRunOutput &output = net.GetRunOutput();
    const std::filesystem::path target = output.GetFilePath().parent_path() / "elsewhere";
    // The target does not exist, so opening the log through the link would create it. Its absence
    // at the end shows that neither write followed the link.
    std::filesystem::create_symlink(target, output.GetFilePath());
    output.AddRow("1,2.000000,");
    EXPECT_FALSE(output.Flush());
    EXPECT_FALSE(output.WriteFresh("header\n"));
    EXPECT_EQ(output.GetPendingRows().size(), 1u); // nothing lost
    EXPECT_FALSE(std::filesystem::exists(target));
    output.RemoveFile(); // removes the link itself
    // The row kept from the failed Flush is written now. The file has no header because WriteFresh
    // was refused as well.
    EXPECT_TRUE(output.Flush());
    EXPECT_EQ(ReadFile(output.GetFilePath()), "1,2.000000,\n");
}

TEST_F(Trace, PrintBuffersByName)
{
    cRunOutput &output = net.GetRunOutput();
    output.AppendText("log", "a\n");
    output.AppendText("log", "b\n");
    output.AppendText("err", "c\n");
    ASSERT_NE(output.FindText("log"), nullptr);
    EXPECT_EQ(*output.FindText("log"), "a\nb\n");
    EXPECT_EQ(output.FindText("none"), nullptr);
    // "err" was appended last yet comes first, so the buffers are ordered by name and not by first
    // use.
    EXPECT_EQ(output.GetTexts().begin()->first, "err");
    output.ClearTexts();
    EXPECT_TRUE(output.GetTexts().empty());
}

namespace {
// Sets TMPDIR (or unsets it for null) for the life of the object.
class TmpdirScope
{
public:
    explicit TmpdirScope(const char *value)
    {
        // The old value is copied into a string because the pointer from getenv may not survive
        // the setenv below.
        if (const char *old = std::getenv("TMPDIR"))
            m_old = old;
        if (value)
            ::setenv("TMPDIR", value, 1);
        else
            ::unsetenv("TMPDIR");
    }
    ~TmpdirScope()
    {
        if (m_old)
            ::setenv("TMPDIR", m_old->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    // Empty means TMPDIR was not set at all, which the destructor must tell apart from a variable
    // set to an empty string.
    std::optional<std::string> m_old;
};
} // namespace

TEST_F(Trace, AnUnusableTmpdirFallsBackToTmp)
{
    // An ordinary file serves as a path that exists but can't hold a directory.
    const std::filesystem::path file = net.GetRunOutput().GetFilePath().parent_path() / "plain";
    std::ofstream(file) << "x";
    for (const char *tmpdir :
         {static_cast<const char *>(nullptr), "", "/no/such/folder", file.c_str()}) {
        // Must come before the output object, whose constructor picks the directory. Destruction
        // runs in reverse, so TMPDIR is restored after the output is gone.
        TmpdirScope scope(tmpdir);
        cRunOutput output(&net);
        ASSERT_FALSE(output.GetFilePath().empty()) << (tmpdir ? tmpdir : "(unset)");
        EXPECT_EQ(output.GetFilePath().parent_path().parent_path(), "/tmp");
        EXPECT_TRUE(output.WriteFresh("header\n"));
    }
}

TEST_F(Trace, WithoutAnyTemporaryFolderTheRunGoesOnWithoutALog)
{
    const std::filesystem::path file = net.GetRunOutput().GetFilePath().parent_path() / "plain";
    std::ofstream(file) << "x";
    // Both candidate folders fail, which leaves the path empty. Writes then return false,
    // RemoveFile has to accept the empty path, and the added row stays pending.
    cRunOutput output(&net, {"/no/such/folder", file});
    EXPECT_TRUE(output.GetFilePath().empty());
    EXPECT_FALSE(output.WriteFresh("header\n"));
    output.AddRow("1,2.000000,");
    EXPECT_FALSE(output.Flush());
    output.RemoveFile();
    EXPECT_EQ(output.GetPendingRows().size(), 1u);
}
