// A multiple run whose replications run in worker processes gives what the serial loop gives,
// to the last bit: the printed results, the run log file, every replication's row and seed,
// the means, the print buffers, the last replication's trace and end time and the units of
// every replication. Each model runs once with TALLYFLOW_JOBS=1 (one after another) and once
// with worker processes, both with the same replication seeds; the results say which way ran.
#include "appTestSupport.h"

#include "support/cRecordingWindow.h"
#include "remote/cPipe.h"

#include "app/cExperimentWorker.h"
#include "app/cHeadlessRun.h"
#include "app/cResultsWindow.h"
#include "app/cWorkerProcesses.h"
#include "app/tfApp.h"
#include "engine/cRunOutput.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

QString examplePath(const QString &name)
{
    return QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/") + name + QStringLiteral(".tfnet");
}

// Everything a run shows or writes, as one text; numbers as shortest round-trip texts.
struct tOutcome
{
    int code = -1;
    QString printed;
    QString errors;
    QString note; // the printed line that says how the replications ran
    QString exact;
};

QString numbers(const std::vector<double> &values)
{
    QStringList texts;
    for (double value : values)
        texts << QString::fromStdString(cExperimentWorker::NumberText(value));
    return texts.join(QLatin1Char(' '));
}

tOutcome runModel(const QString &settings, const QString &path, int jobs)
{
    qputenv("TALLYFLOW_JOBS", QByteArray::number(jobs));
    std::srand(1); // the Fork and Dynafork choices come from rand
    cRecordingWindow window(settings);
    window.setReplicationSeedBase(4242);
    tOutcome outcome;
    QTextStream out(&outcome.printed);
    QTextStream err(&outcome.errors);
    outcome.code = cHeadlessRun::Run(window, path, out, err);
    qunsetenv("TALLYFLOW_JOBS");
    QStringList lines = outcome.printed.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QLatin1String("Replications ran")))
            outcome.note = lines.takeAt(i--);
    outcome.printed = lines.join(QLatin1Char('\n'));

    cRunOutput &output = window.GetRunOutput();
    QTextStream exact(&outcome.exact);
    QFile log(QString::fromStdString(output.GetFilePath().string()));
    exact << "log\n" << (log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("none\n"));
    exact << "means " << numbers(output.Means()) << '\n';
    for (std::size_t i = 0; i < output.Rows().size(); ++i)
        exact << "row " << output.RowSeeds().at(i) << ' ' << numbers(output.Rows()[i]) << '\n';
    for (const auto &[name, text] : output.GetTexts())
        exact << "print " << QString::fromStdString(name) << '\n' << QString::fromStdString(text);
    for (const auto &units : window.GetRunRecord().UnitsByReplication()) {
        exact << "units";
        for (const auto &[type, amount] : units)
            exact << ' ' << QString::fromStdString(type) << '='
                  << QString::fromStdString(cExperimentWorker::NumberText(amount));
        exact << '\n';
    }
    exact << "end " << QString::fromStdString(cExperimentWorker::NumberText(window.lastEndTime()))
          << '\n';
    for (const std::string &line : window.lastTrace())
        exact << QString::fromStdString(line);
    return outcome;
}

} // namespace

class tst_Multisim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsOneAfterAnother_data();
    void sameAsOneAfterAnother();
    void resultsWindowSaysHowTheyRan();
    void remoteRepliesAsOneAfterAnother();

private:
    // The example with code lines added after the code section's start and texts replaced.
    QString variant(const QString &example, const QString &code,
                    const QList<QPair<QString, QString>> &replace = {});

    QTemporaryDir m_dir;
    int m_variants = 0;
};

void tst_Multisim::initTestCase()
{
    initAppTests();
    cWorkerProcesses::setDefaultProgram(QStringLiteral(TALLYFLOW_PROGRAM));
}

QString tst_Multisim::variant(const QString &example, const QString &code,
                              const QList<QPair<QString, QString>> &replace)
{
    QFile in(examplePath(example));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(in.readAll());
    const QString marker = QStringLiteral("/<CODE>\n");
    text.insert(text.indexOf(marker) + marker.size(), code);
    for (const auto &[from, to] : replace)
        text.replace(from, to);
    const QString path = m_dir.filePath(QStringLiteral("variant%1.tfnet").arg(++m_variants));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
        return {};
    return path;
}

void tst_Multisim::sameAsOneAfterAnother_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("note");
    const QString parallel = QStringLiteral("Replications ran in parallel on 3 processes.");
    QTest::newRow("earthmoving") << variant(QStringLiteral("earthmoving"),
                                            QStringLiteral("MULTISIM 9;\n"))
                                 << parallel;
    // Characterized deliveries, a PRINT hook; with more: values drawn and printed before the
    // first replication, counters in hooks that the reset restores, IF and time advance hooks,
    // a random initial content drawn per replication, a VARIABLE and an end condition.
    QTest::newRow("precast_erection")
        << variant(QStringLiteral("precast_erection"), QStringLiteral("MULTISIM 5;\n")) << parallel;
    QTest::newRow("precast_hooks")
        << variant(QStringLiteral("precast_erection"),
                   QStringLiteral(
                       "MULTISIM 7;\nSEED 77;\nSAVEVALUE count 0;\nSAVEVALUE start Uniform(0,1);\n"
                       "PRINT setup \"start %f\" start;\n"
                       "VARIABLE busy Erect.CurInst+LoadPanel.CurInst;\n"
                       "ONSTART LoadPanel ASSIGN count count+1;\n"
                       "AFTERTIMEADVANCE ASSIGN count count+0;\n"
                       "IF busy>1 PRINT busy \"busy at %f\" SimTime;\n"
                       "SETATTRIBUTE PanelYard InitialContent Uniform(18,30);\n"
                       "ADDTORESULTS Count count;\nADDTORESULTS Start start;\n"
                       "SIMULATECONDITION Erected.CurCount>=15;\n"))
        << parallel;
    // GET in a duration is only seen when a worker evaluates it: all run here after all.
    QTest::newRow("get_in_duration")
        << variant(QStringLiteral("earthmoving"), QStringLiteral("MULTISIM 4;\n"),
                   {{QStringLiteral("DURATION Load Uniform(3,5)"),
                     QStringLiteral("DURATION Load GET(\"extra\")")}})
        << QStringLiteral("Replications ran one after another: a worker process could not run a "
                          "replication (the model asks the controller for values (GET)).");
    QTest::newRow("fork") << variant(QStringLiteral("haul_two_sites"),
                                     QStringLiteral("MULTISIM 3;\n"))
                          << QStringLiteral("Replications ran one after another: the model has a "
                                            "Fork or Dynafork.");
    QTest::newRow("dynafork") << variant(QStringLiteral("concrete_pour"),
                                         QStringLiteral("MULTISIM 3;\n"))
                              << QStringLiteral("Replications ran one after another: the model "
                                                "has a Fork or Dynafork.");
    QTest::newRow("streams") << examplePath(QStringLiteral("excavation_runs"))
                             << QStringLiteral("Replications ran one after another: the model "
                                               "uses STREAMS.");
    QTest::newRow("hook_changes_results")
        << variant(
               QStringLiteral("earthmoving"),
               QStringLiteral("MULTISIM 3;\nONEND Dump SIMULATECONDITION Dumped.CurCount>=9;\n"))
        << QStringLiteral("Replications ran one after another: a hook runs SIMULATECONDITION.");
    QTest::newRow("init_before_replications")
        << variant(QStringLiteral("earthmoving"), QStringLiteral("MULTISIM 3;\nINIT TrkWait 2;\n"))
        << QStringLiteral("Replications ran one after another: the model code runs INIT before "
                          "the first replication.");
    // A replication that fails fails as it does one after another, with the rows before it.
    QTest::newRow("failing_replication")
        << variant(QStringLiteral("earthmoving"), QStringLiteral("MULTISIM 6;\n"),
                   {{QStringLiteral("DURATION Dump 2"),
                     QStringLiteral("DURATION Dump Uniform(0,2)-0.02")}})
        << QString();
}

void tst_Multisim::sameAsOneAfterAnother()
{
    QFETCH(QString, path);
    QFETCH(QString, note);
    QVERIFY(!path.isEmpty());
    const QString settings = m_dir.filePath(QStringLiteral("settings/demosettings.ini"));
    const tOutcome serial = runModel(settings, path, 1);
    const tOutcome parallel = runModel(settings, path, 3);
    QCOMPARE(parallel.code, serial.code);
    QCOMPARE(parallel.errors, serial.errors);
    QCOMPARE(parallel.printed, serial.printed);
    QCOMPARE(parallel.exact, serial.exact);
    QCOMPARE(parallel.note, note);
    // A reason of the model stays whatever the worker count; else the forced one shows.
    const bool ofTheModel =
        note.contains(QLatin1String("model")) && !note.contains(QLatin1String("worker process"));
    if (note.isEmpty()) // the run failed: nothing printed, rows up to the failure pending
        QVERIFY(!serial.errors.isEmpty());
    else
        QCOMPARE(serial.note, ofTheModel || note.contains(QLatin1String("hook"))
                                  ? note
                                  : QStringLiteral("Replications ran one after another: one "
                                                   "process was asked for (TALLYFLOW_JOBS=1)."));
}

// The window's run: the results window shows the line under the end reason. With
// TALLYFLOW_PICTURES=DIR the window is also saved as DIR/multisim_results.png.
void tst_Multisim::resultsWindowSaysHowTheyRan()
{
    qputenv("TALLYFLOW_JOBS", "2");
    tfApp window(m_dir.filePath(QStringLiteral("window/demosettings.ini")));
    QString error;
    QVERIFY(window.loadModelQuietly(
        variant(QStringLiteral("precast_erection"), QStringLiteral("MULTISIM 6;\n")), error));
    window.startRun();
    qunsetenv("TALLYFLOW_JOBS");
    cResultsWindow *results = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *shown = qobject_cast<cResultsWindow *>(widget))
            results = shown;
    QVERIFY(results);
    auto *note = results->findChild<QLabel *>(QStringLiteral("replicationsNote"));
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("Replications ran in parallel on 2 processes."));
    if (const QString dir = qEnvironmentVariable("TALLYFLOW_PICTURES"); !dir.isEmpty())
        QVERIFY(results->grab().save(dir + QStringLiteral("/multisim_results.png")));
    delete results;
}

// Through the protocol: every reply of the controller's commands after the run is the same.
void tst_Multisim::remoteRepliesAsOneAfterAnother()
{
    const QString model =
        variant(QStringLiteral("precast_erection"), QStringLiteral("ADDTORESULTS Two 2;\n"));
    QString note;
    auto replies = [&](int jobs) {
        qputenv("TALLYFLOW_JOBS", QByteArray::number(jobs));
        tfApp window(m_dir.filePath(QStringLiteral("remote/demosettings.ini")));
        window.setReplicationSeedBase(99);
        cPipe input;
        cPipe output;
        window.startRemoteChannel(input.readEnd, output.writeEnd);
        QByteArray got;
        input.write("SETANIMATE false;\nLOAD " + model.toUtf8() + "\nMULTISIM 6;\nRUNMODEL;\n");
        const bool finished = QTest::qWaitFor(
            [&] { return (got += output.readAvailable()).contains("FINISHED_RUN\n"); }, 60000);
        input.write("GETRESULTS;\nGETREPLICATIONS;\nGETTRACE erection\n");
        const bool answered = QTest::qWaitFor(
            [&] { return (got += output.readAvailable()).contains("\nTRACE "); }, 60000);
        QTest::qWait(100); // the rest of the print buffer's text
        got += output.readAvailable();
        note = QString::fromStdString(window.GetRunOutput().ReplicationsNote());
        qunsetenv("TALLYFLOW_JOBS");
        return finished && answered ? got : QByteArray();
    };
    const QByteArray serial = replies(1);
    QVERIFY(!serial.isEmpty());
    QVERIFY(serial.contains("REPLICATIONS {"));
    QCOMPARE(replies(3), serial);
    QCOMPARE(note, QStringLiteral("Replications ran in parallel on 3 processes."));
}

QTEST_MAIN(tst_Multisim)
#include "tst_multisim.moc"
