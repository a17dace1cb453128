/*
 * Tests the command handler alone, without threads or pipes: lines go in by direct call or as
 * queued events, replies collect in a memory buffer, and the fake window logs what it was asked to
 * do. Tests that need something to happen during a run put it in the onRun hook, which the handler
 * reaches while it carries out RUNMODEL. Inside that hook, lines must be queued before Get is
 * called, because Get handles events while it waits and returns once an answer, a close or the end
 * of input arrives.
 */
#include "cFakeTarget.h"

#include "engine/cException.h"
#include "remote/cRemoteHandler.h"
#include "remote/cRemoteWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

#include <cmath>
#include <limits>
#include <thread>

namespace {
// A handler writing into memory, with the fake window behind it.
struct Channel
{
    // The order of the members matters: writer points to output and handler refers to target, so
    // each is built after what it uses and destroyed before it.
    cFakeTarget target;
    QBuffer output;
    cRemoteWriter writer{&output};
    cRemoteHandler handler{target};

    Channel()
    {
        output.open(QIODevice::WriteOnly);
        // Without a writer the handler is not in remote mode, and Get would return 0 at once.
        handler.setWriter(&writer);
    }

    // Everything written since the start, not just the latest reply, so expected texts grow over a
    // test.
    QString replies() const { return QString::fromUtf8(output.data()); }

    // Hands a line over as the receiver does: queued, so it is handled by event processing.
    void post(const QString &line)
    {
        // The line is captured by value because the call runs later, when post has already
        // returned.
        QMetaObject::invokeMethod(
            &handler, [this, line] { handler.handlePythonMessage(line); }, Qt::QueuedConnection);
    }
};

cResultsDocument::tLayout SmallModel()
{
    using K = cResultsDocument::Kind;
    cResultsDocument::tLayout layout;
    layout.resultNames = {QStringLiteral("Prod")};
    layout.elements = {{QStringLiteral("C1"), K::Activity},
                       {QStringLiteral("Link1"), K::Other},
                       {QStringLiteral("Q1"), K::Queue}};
    // One flat list matched by position: 120 is SimTime, the two sevens are Prod and the TotInst
    // of C1, the values 2.5 to 25 are the other statistics of C1, and those of Q1 stand at the
    // end. Link1 gets no key in the reply.
    layout.means = {120, 7, 7, 2.5, 0.5, 2, 3, 17, 1.25, 10, 25, 0, 7, 1e-7, 0.1, 0, 1e21};
    return layout;
}
} // namespace

class tst_RemoteHandler : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the slot ending in _data first and then the plain slot once for each row.
    void commandTable_data();
    void commandTable();
    void traceRepliesWithBars();
    void getAnswer_data();
    void getAnswer();
    void commandsDuringRunAreHandledWithoutDisturbingIt();
    void windowRunRefusesRemoteRun();
    void modelErrorIsReportedAndRunFinishes();
    void failedLoadIsReportedWithoutBox();
    void resultsDocument_data();
    void resultsDocument();
    void replicationsDocument();
    void closeDuringGetWaitEndsWaitAndRun();
    void inputEndClosesAfterRemoteRun();
    void inputEndDuringGetWaitCloses();
    void failedOutputEndsProgram();
    void refusedLineIsReported();
    void withoutRemoteModeGetGivesZero();
    void getOffTheInterfaceThreadGivesZero();
};

// Each row holds one input line, the log entries expected from the window and the exact reply
// text. A line that is not recognized as a command is passed on unchanged as model code, so "code
// ..." in the second column marks the near misses.
void tst_RemoteHandler::commandTable_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("replies");

    const QString none;
    QTest::newRow("reset") << "RESETMODEL;" << QStringList{"reset"} << none;
    QTest::newRow("reset lower case") << "resetModel;" << QStringList{"reset"} << none;
    // For this command the semicolon is part of the word; without it the line counts as model
    // code.
    QTest::newRow("reset without semicolon")
        << "RESETMODEL" << QStringList{"code RESETMODEL"} << none;
    QTest::newRow("load path with blanks")
        << "LOAD models/My Models/a.tfnet;" << QStringList{"load models/My Models/a.tfnet"} << none;
    // The second blank belongs to the path, so the log shows "load " followed by " a.tfnet".
    QTest::newRow("load only first blank separates")
        << "load  a.tfnet" << QStringList{"load  a.tfnet"} << none;
    QTest::newRow("load drops one semicolon") << "LOAD a;;" << QStringList{"load a;"} << none;
    QTest::newRow("animate on") << "SETANIMATE true;" << QStringList{"animate 1"} << none;
    // The command word ignores case but its argument does not: of these rows only the exact
    // "true;" switches animation on.
    QTest::newRow("animate TRUE clears") << "SETANIMATE TRUE;" << QStringList{"animate 0"} << none;
    QTest::newRow("animate without semicolon clears")
        << "setanimate true" << QStringList{"animate 0"} << none;
    // Two blanks enclose an empty part, and that part is taken as the argument, which is not
    // "true;".
    QTest::newRow("animate empty part kept")
        << "SETANIMATE  true;" << QStringList{"animate 0"} << none;
    // With no argument at all the window is not called, unlike a wrong argument, which switches
    // animation off.
    QTest::newRow("animate alone changes nothing") << "SETANIMATE" << QStringList{} << none;
    QTest::newRow("run") << "RUNMODEL;" << QStringList{"run"} << "FINISHED_RUN\n";
    QTest::newRow("run lower case") << "runmodel;" << QStringList{"run"} << "FINISHED_RUN\n";
    QTest::newRow("run without semicolon") << "RUNMODEL" << QStringList{"code RUNMODEL"} << none;
    QTest::newRow("run with blank") << "RUNMODEL ;" << QStringList{"code RUNMODEL ;"} << none;
    // The leading blank is kept in the code line, hence two blanks in the log.
    QTest::newRow("run after blank") << " RUNMODEL;" << QStringList{"code  RUNMODEL;"} << none;
    QTest::newRow("trace without blank") << "GETTRACE;" << QStringList{"code GETTRACE;"} << none;
    // An unknown buffer gives neither a reply nor a code line.
    QTest::newRow("trace not found") << "GETTRACE Nowhere;" << QStringList{} << none;
    QTest::newRow("close") << "CLOSE;" << QStringList{"close"} << "CLOSED_TALLYFLOW\n";
    QTest::newRow("close lower case") << "Close;" << QStringList{"close"} << "CLOSED_TALLYFLOW\n";
    // A late or stray answer is swallowed; it must not end up in the model code.
    QTest::newRow("response without wait") << "RESPONSE_TO_GET 5" << QStringList{} << none;
    // Unlike the other commands, this word is matched with its case.
    QTest::newRow("response lower case is code")
        << "response_to_get 5" << QStringList{"code response_to_get 5"} << none;
    QTest::newRow("model code") << "MULTISIM 3" << QStringList{"code MULTISIM 3"} << none;
    // Even an empty line reaches the window, as an empty line of code.
    QTest::newRow("empty line is code") << "" << QStringList{"code "} << none;
}

void tst_RemoteHandler::commandTable()
{
    QFETCH(QString, line);
    QFETCH(QStringList, calls);
    QFETCH(QString, replies);
    Channel c;
    c.handler.handlePythonMessage(line);
    QCOMPARE(c.target.log, calls);
    QCOMPARE(c.replies(), replies);
}

// A reply must stay on one line, so each line end in the buffer becomes a bar, the last one
// included: two lines give "t=1.000000|t=2.500000|".
void tst_RemoteHandler::traceRepliesWithBars()
{
    Channel c;
    c.target.buffers.insert(QStringLiteral("Trucks"), QStringLiteral("t=1.000000\nt=2.500000\n"));
    c.target.buffers.insert(QStringLiteral("My Log"), QStringLiteral("x\n"));
    c.handler.handlePythonMessage(QStringLiteral("GETTRACE Trucks;"));
    c.handler.handlePythonMessage(QStringLiteral("gettrace My Log"));
    // Buffer names keep their case although the command word does not, so this finds nothing and
    // adds no reply.
    c.handler.handlePythonMessage(QStringLiteral("GETTRACE trucks;"));
    QCOMPARE(c.replies(), QStringLiteral("TRACE t=1.000000|t=2.500000|\nTRACE x|\n"));
}

void tst_RemoteHandler::getAnswer_data()
{
    QTest::addColumn<QString>("response");
    QTest::addColumn<double>("value");
    QTest::newRow("number") << "RESPONSE_TO_GET 12.5" << 12.5;
    QTest::newRow("not a number") << "RESPONSE_TO_GET abc" << 0.0;
    QTest::newRow("no field") << "RESPONSE_TO_GET" << 0.0;
    QTest::newRow("exponent") << "RESPONSE_TO_GET -1e3" << -1000.0;
    QTest::newRow("second field only") << "RESPONSE_TO_GET 7 8" << 7.0;
    // The line is split at each blank, so the field after the first blank is empty and reads as 0;
    // the 7 is the third field.
    QTest::newRow("empty field kept") << "RESPONSE_TO_GET  7" << 0.0;
    // Only the start of the word is compared, so a longer word still counts as an answer.
    QTest::newRow("prefix match") << "RESPONSE_TO_GETX 3" << 3.0;
}

// The model's GET during a run: the answer comes in through event processing inside the wait.
void tst_RemoteHandler::getAnswer()
{
    QFETCH(QString, response);
    QFETCH(double, value);
    Channel c;
    // No row expects -1, so a Get that never returned would show.
    double answer = -1;
    c.target.onRun = [&] {
        // Queued before Get is called: nothing else would supply an answer once the wait has
        // begun.
        c.post(response);
        answer = c.handler.Get(QStringLiteral("speed"));
    };
    c.handler.handlePythonMessage(QStringLiteral("RUNMODEL;"));
    QCOMPARE(answer, value);
    QCOMPARE(c.replies(), QStringLiteral("GET speed\nFINISHED_RUN\n"));
    QVERIFY(!c.handler.isWaitingForGet());
}

void tst_RemoteHandler::commandsDuringRunAreHandledWithoutDisturbingIt()
{
    Channel c;
    c.target.buffers.insert(QStringLiteral("log"), QStringLiteral("a\n"));
    double answer = -1;
    int runs = 0;
    c.target.onRun = [&] {
        // The same hook serves the second RUNMODEL at the end of the test, which must neither
        // queue these lines again nor wait for an answer.
        if (++runs > 1)
            return;
        // Events are handled in the order they were queued, so with the answer last all the other
        // lines are dealt with inside the wait.
        for (const char *line : {"RUNMODEL;", "LOAD other.tfnet", "RESETMODEL;", "SETANIMATE true;",
                                 "MULTISIM 2", "GETRESULTS;", "GETTRACE log", "RESPONSE_TO_GET 4"})
            c.post(QString::fromLatin1(line));
        answer = c.handler.Get(QStringLiteral("x"));
        c.handler.Message(QStringLiteral("after"));
    };
    c.handler.handlePythonMessage(QStringLiteral("RUNMODEL;"));
    QCOMPARE(answer, 4.0);
    // The refused RUNMODEL, LOAD and RESETMODEL never reach the window, while animation and code
    // lines still do.
    QCOMPARE(c.target.log, (QStringList{"run", "animate 1", "code MULTISIM 2"}));
    QCOMPARE(c.replies(), QStringLiteral("GET x\n"
                                         "MESSAGE RUNMODEL; refused: a run is in progress.\n"
                                         "MESSAGE LOAD refused: a run is in progress.\n"
                                         "MESSAGE RESETMODEL; refused: a run is in progress.\n"
                                         "RESULTS {}\n"
                                         "TRACE a|\n"
                                         "MESSAGE after\n"
                                         "FINISHED_RUN\n"));
    // Once the run is over the same commands are carried out again.
    c.handler.handlePythonMessage(QStringLiteral("RESETMODEL;"));
    c.handler.handlePythonMessage(QStringLiteral("RUNMODEL;"));
    // Skips the three entries of the first run.
    QCOMPARE(c.target.log.mid(3), (QStringList{"reset", "run"}));
}

void tst_RemoteHandler::windowRunRefusesRemoteRun()
{
    Channel c;
    // A run the handler did not start itself; it learns of it by asking the window. Running and
    // loading are refused, but a request for results still gets a reply.
    c.target.running = true;
    c.handler.handlePythonMessage(QStringLiteral("RUNMODEL;"));
    c.handler.handlePythonMessage(QStringLiteral("LOAD a.tfnet"));
    c.handler.handlePythonMessage(QStringLiteral("GETRESULTS;"));
    QVERIFY(c.target.log.isEmpty());
    QCOMPARE(c.replies(), QStringLiteral("MESSAGE RUNMODEL; refused: a run is in progress.\n"
                                         "MESSAGE LOAD refused: a run is in progress.\n"
                                         "RESULTS {}\n"));
}

void tst_RemoteHandler::modelErrorIsReportedAndRunFinishes()
{
    Channel c;
    c.target.onRun = [] {
        // Both line ends in the text become blanks, which keeps the message on one line and
        // explains the blank before its end.
        throw cException(eErrorCode::Expression,
                         "Operator or Function not recognized.\nin Combi1 duration\n");
    };
    c.handler.handlePythonMessage(QStringLiteral("RUNMODEL;"));
    // Exceptions of other types are reported in the same way. FINISHED_RUN follows each failure,
    // so a controller waiting for it is not left hanging.
    c.target.onRun = [] { throw std::runtime_error("temp_directory_path"); };
    c.handler.handlePythonMessage(QStringLiteral("RUNMODEL;"));
    // A plain run after two failures: it finishes with no message, so the errors left no state
    // behind.
    c.target.onRun = nullptr;
    c.handler.handlePythonMessage(QStringLiteral("RUNMODEL;"));
    QCOMPARE(c.replies(),
             QStringLiteral("MESSAGE Operator or Function not recognized. in Combi1 duration \n"
                            "FINISHED_RUN\n"
                            "MESSAGE temp_directory_path\n"
                            "FINISHED_RUN\n"
                            "FINISHED_RUN\n"));
    QCOMPARE(c.target.closes, 0);
}

void tst_RemoteHandler::failedLoadIsReportedWithoutBox()
{
    Channel c;
    // Covers the ways a load can end. Failure with a text and an exception both report their text,
    // failure without a text gives "Loading canceled", success with a text still reports it, and
    // plain success says nothing. Five loads therefore give four messages.
    c.target.onLoad = [](const QString &path, QString &error) {
        if (path == QLatin1String("bad.tfnet"))
            throw cException(eErrorCode::Expression, "Error reading file.");
        if (path == QLatin1String("silent.tfnet"))
            return false;
        if (path == QLatin1String("good.tfnet"))
            return true;
        if (path == QLatin1String("faulty code.tfnet")) {
            error = QStringLiteral("Division by 0.");
            return true;
        }
        error = QStringLiteral("Cannot read file missing.tfnet:\nNo such file or directory.");
        return false;
    };
    for (const char *line : {"LOAD missing.tfnet;", "LOAD bad.tfnet", "LOAD silent.tfnet",
                             "LOAD good.tfnet", "LOAD faulty code.tfnet;"})
        c.handler.handlePythonMessage(QString::fromLatin1(line));
    QCOMPARE(c.replies(),
             QStringLiteral("MESSAGE Cannot read file missing.tfnet: No such file or directory.\n"
                            "MESSAGE Error reading file.\n"
                            "MESSAGE Loading canceled\n"
                            "MESSAGE Division by 0.\n"));
}

void tst_RemoteHandler::resultsDocument_data()
{
    QTest::addColumn<cResultsDocument::tLayout>("layout");
    QTest::addColumn<QString>("reply");

    QTest::newRow("before any run") << cResultsDocument::tLayout{} << "RESULTS {}\n";
    // Keys in Qt's ascending order, CurInst always 0, numbers in their shortest form.
    QTest::newRow("queue, combi and a result")
        << SmallModel()
        << "RESULTS {\"C1.AveDur\":2.5,\"C1.AveInt\":17,\"C1.CurInst\":0,\"C1.MaxDur\":3,"
           "\"C1.MaxInt\":25,\"C1.MinDur\":2,\"C1.MinInt\":10,\"C1.SDDur\":0.5,"
           "\"C1.SDInt\":1.25,\"C1.TotInst\":7,\"Prod\":7,\"Q1.AveCont\":0.1,"
           "\"Q1.AveWait\":1e-07,\"Q1.CurCount\":0,\"Q1.MaxCont\":1e+21,\"Q1.MinCont\":0,"
           "\"Q1.TotCount\":7,\"SimTime\":120}\n";
    cResultsDocument::tLayout shorter = SmallModel();
    // One value too few for the names: the reply is an empty object rather than a partly filled or
    // shifted one.
    shorter.means.pop_back();
    QTest::newRow("means of another model") << shorter << "RESULTS {}\n";
    cResultsDocument::tLayout lowerCase;
    // Values follow the order of the names, so b is 2, B is 3 and a is 4, after 1 for SimTime. The
    // reply sorts its keys by character code, which puts capitals first.
    lowerCase.resultNames = {"b", "B", "a"};
    lowerCase.means = {1, 2, 3, 4};
    QTest::newRow("byte order of keys")
        << lowerCase << "RESULTS {\"B\":3,\"SimTime\":1,\"a\":4,\"b\":2}\n";
    cResultsDocument::tLayout notFinite;
    // JSON has no way to write NaN, so the value becomes null and the key stays.
    notFinite.means = {std::numeric_limits<double>::quiet_NaN()};
    QTest::newRow("not a number") << notFinite << "RESULTS {\"SimTime\":null}\n";
}

void tst_RemoteHandler::resultsDocument()
{
    QFETCH(cResultsDocument::tLayout, layout);
    QFETCH(QString, reply);
    Channel c;
    c.target.layout = layout;
    c.handler.handlePythonMessage(QStringLiteral("getresults;"));
    QCOMPARE(c.replies(), reply);
    // resultsText gives the same document without the leading word and the line end.
    QCOMPARE(QStringLiteral("RESULTS ") + c.handler.resultsText() + '\n', reply);
}

void tst_RemoteHandler::closeDuringGetWaitEndsWaitAndRun()
{
    Channel c;
    double answer = -1;
    c.target.onRun = [&] {
        // CLOSE is queued ahead of the answer, so it ends the wait and Get returns 0; the 5 behind
        // it comes too late.
        c.post(QStringLiteral("CLOSE;"));
        c.post(QStringLiteral("RESPONSE_TO_GET 5"));
        answer = c.handler.Get(QStringLiteral("x"));
        c.handler.Message(QStringLiteral("late"));
        // After the close Get must return at once without writing, as no further answer can be
        // expected. A failed QCOMPARE here leaves only the lambda, but still marks the test as
        // failed.
        QCOMPARE(c.handler.Get(QStringLiteral("y")), 0.0);
    };
    c.handler.handlePythonMessage(QStringLiteral("RUNMODEL;"));
    // Delivers what is still queued, to show that the late answer does no harm.
    QCoreApplication::processEvents();
    // Ignored after the close: the log below holds a single run.
    c.handler.handlePythonMessage(QStringLiteral("RUNMODEL;"));
    QCOMPARE(answer, 0.0);
    // Neither the late message nor FINISHED_RUN follows; CLOSED_TALLYFLOW is the last line the
    // controller gets.
    QCOMPARE(c.replies(), QStringLiteral("GET x\nCLOSED_TALLYFLOW\n"));
    QCOMPARE(c.target.log, (QStringList{"run", "close"}));
}

void tst_RemoteHandler::inputEndClosesAfterRemoteRun()
{
    Channel c;
    c.target.onRun = [&] {
        QMetaObject::invokeMethod(&c.handler, &cRemoteHandler::inputEnded, Qt::QueuedConnection);
        QCoreApplication::processEvents(); // the engine's ProcessEvents
        // The end of input alone does not cut a run short. The close waits until the run is over
        // and FINISHED_RUN is written.
        QCOMPARE(c.target.closes, 0);
    };
    c.handler.handlePythonMessage(QStringLiteral("RUNMODEL;"));
    QCOMPARE(c.replies(), QStringLiteral("FINISHED_RUN\n"));
    QCOMPARE(c.target.closes, 1);

    Channel idle;
    // With no run in progress the close comes at once.
    idle.handler.inputEnded();
    QCOMPARE(idle.target.closes, 1);
}

void tst_RemoteHandler::inputEndDuringGetWaitCloses()
{
    Channel c;
    double answer = -1;
    c.target.onRun = [&] {
        // Queued first, so that it is delivered inside the wait that follows.
        QMetaObject::invokeMethod(&c.handler, &cRemoteHandler::inputEnded, Qt::QueuedConnection);
        answer = c.handler.Get(QStringLiteral("x"));
    };
    c.handler.handlePythonMessage(QStringLiteral("RUNMODEL;"));
    QCOMPARE(answer, 0.0);
    // Unlike a run that was not waiting, this one ends without FINISHED_RUN: no answer can come
    // any more, so the program closes from within the wait.
    QCOMPARE(c.replies(), QStringLiteral("GET x\n"));
    QCOMPARE(c.target.closes, 1);
}

void tst_RemoteHandler::failedOutputEndsProgram()
{
    Channel c;
    c.output.close(); // the controller stopped reading
    // The warning is required as well as silenced: the test fails if no write is tried on the
    // closed buffer.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): device not open");
    c.handler.handlePythonMessage(QStringLiteral("GETRESULTS;"));
    c.handler.handlePythonMessage(QStringLiteral("GETRESULTS;"));
    // Two commands fail to reply, yet the window is asked to close only once.
    QCOMPARE(c.target.closes, 1);
}

void tst_RemoteHandler::refusedLineIsReported()
{
    Channel c;
    c.handler.lineRefused(QStringLiteral("Line refused: it is not UTF-8 text."));
    QCOMPARE(c.replies(), QStringLiteral("MESSAGE Line refused: it is not UTF-8 text.\n"));
    // The refusal goes to the controller only and leaves nothing in the model code.
    QVERIFY(c.target.log.isEmpty());
}

void tst_RemoteHandler::withoutRemoteModeGetGivesZero()
{
    cFakeTarget target;
    // No writer is set, so Get has nobody to ask and must return instead of waiting.
    cRemoteHandler handler(target);
    QVERIFY(!handler.isRemote());
    QCOMPARE(handler.Get(QStringLiteral("speed")), 0.0);
    handler.Message(QStringLiteral("done"));
    QVERIFY(target.log.isEmpty());
}

// An IF condition evaluated on a worker thread must not wait for the controller.
void tst_RemoteHandler::getOffTheInterfaceThreadGivesZero()
{
    Channel c;
    double answer = -1;
    std::thread worker([&] {
        answer = c.handler.Get(QStringLiteral("speed"));
        c.handler.Message(QStringLiteral("from a worker"));
    });
    // The main thread handles no events while it is blocked here, so a Get that relied on it would
    // hang the test. The join also makes it safe to read answer afterwards.
    worker.join();
    QCOMPARE(answer, 0.0);
    // Off the interface thread neither the GET nor the message is written.
    QCOMPARE(c.replies(), QString());
}

// Rows, seeds and the summary on one line; the undefined spread of a column is null.
void tst_RemoteHandler::replicationsDocument()
{
    Channel c;
    // Asked before there are any replications: the reply is a document with empty lists, not
    // silence.
    c.handler.handlePythonMessage(QStringLiteral("GETREPLICATIONS;"));
    c.target.replications.columns = {"SimTime", "Prod"};
    c.target.replications.rows = {{100, 7}, {131, 7}};
    // The large seed must come back with all its digits, as a whole number.
    c.target.replications.seeds = {11, 2147483646};
    c.target.replications.summary =
        SummarizeRows(c.target.replications.columns, c.target.replications.rows);
    c.handler.handlePythonMessage(QStringLiteral("getReplications;"));
    const QStringList lines = c.replies().split(QLatin1Char('\n'));
    // Two replies, each with a line end, split into three parts, the last of them empty.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("REPLICATIONS {\"columns\":[],\"rows\":[],\"summary\":[]}"));
    QVERIFY(lines[1].startsWith(QLatin1String("REPLICATIONS {")));
    // Skips the 12 letters of the leading word and the blank. For SimTime the mean of 100 and 131
    // is 115.5 and sd is 15.5 times the root of 2, about 21.92. With one degree of freedom the 95%
    // t value is about 12.706, so ci95 is 12.706 times 15.5, about 196.9. Prod does not vary, so
    // both its spreads are 0.
    QCOMPARE(lines[1].mid(13),
             QStringLiteral(
                 "{\"columns\":[\"SimTime\",\"Prod\"],\"rows\":[{\"replication\":1,\"seed\":11,"
                 "\"values\":[100,7]},{\"replication\":2,\"seed\":2147483646,\"values\":[131,7]}],"
                 "\"summary\":[{\"ci95\":196.94617341070736,\"column\":\"SimTime\",\"max\":131,"
                 "\"mean\":115.5,\"min\":100,\"n\":2,\"sd\":21.920310216782973},{\"ci95\":0,"
                 "\"column\":\"Prod\",\"max\":7,\"mean\":7,\"min\":7,\"n\":2,\"sd\":0}]}"));
    QVERIFY(c.target.log.isEmpty()); // a command, not model code

    // A single row has no spread to estimate, so ci95 must be null, unlike the 0 that two equal
    // values give.
    c.target.replications.rows = {{100, 7}};
    c.target.replications.summary =
        SummarizeRows(c.target.replications.columns, c.target.replications.rows);
    c.handler.handlePythonMessage(QStringLiteral("GETREPLICATIONS;"));
    QVERIFY(c.replies().contains(QLatin1String("\"ci95\":null,\"column\":\"SimTime\"")));
}

QTEST_MAIN(tst_RemoteHandler)
#include "tst_remotehandler.moc"
