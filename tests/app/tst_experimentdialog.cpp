// Simulation > Experiment…: the dialog's fields become an experiment, the window stays
// responsive while it runs, it can be cancelled, and its results open with the statistics.
#include "appTestSupport.h"

#include "app/cExperimentDialog.h"
#include "app/cExperimentResultsWindow.h"
#include "app/cExperimentRunner.h"
#include "app/tfApp.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {
const QString kModel = QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/haul_two_sites.tfnet");

// setItem gives the table ownership of the new cells. The row must already exist, so the dialog
// has to open with at least two rows for the test that fills rows 0 and 1.
void setParameter(QTableWidget *table, int row, const QString &name, const QString &values)
{
    table->setItem(row, 0, new QTableWidgetItem(name));
    table->setItem(row, 1, new QTableWidgetItem(values));
}

// Saves a picture of the widget for the notes when TALLYFLOW_PICTURES names a folder.
void picture(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("TALLYFLOW_PICTURES");
    if (!folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(name));
}
} // namespace

// startExperiment only starts the work, so the tests that run one wait on a signal of the dialog
// or its runner, which also keeps the event loop turning.
class tst_ExperimentDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initAppTests();
        // The tests never tell the dialog which program to run as a worker, so the default has to
        // be set before the first experiment starts.
        cExperimentRunner::setDefaultProgram(QStringLiteral(TALLYFLOW_PROGRAM));
    }
    void menuOpensTheDialog();
    void fieldsBecomeOptions();
    void badFieldsAreReportedAndNothingRuns();
    void experimentRunsAndOpensItsResults();
    void cancelEndsTheWorkers();
};

void tst_ExperimentDialog::menuOpensTheDialog()
{
    WindowFixture f;
    auto *action = f.window->findChild<QAction *>(QStringLiteral("experimentAction"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("&Experiment…"));
    action->trigger();
    // Found as a child of the window, so the dialog must be parented to it.
    QVERIFY(f.window->findChild<cExperimentDialog *>());
}

void tst_ExperimentDialog::fieldsBecomeOptions()
{
    WindowFixture f;
    cExperimentDialog dialog(*f.window);
    dialog.replicationsBox()->setValue(4);
    dialog.jobsBox()->setValue(3);
    // Blanks around the seed and after a comma must be ignored: "6, 7,8" still gives three values.
    // With one value for speed that makes 3 x 1 = 3 scenarios.
    dialog.seedField()->setText(QStringLiteral(" 42 "));
    setParameter(dialog.parameterTable(), 0, QStringLiteral("trucks"), QStringLiteral("6, 7,8"));
    setParameter(dialog.parameterTable(), 1, QStringLiteral("speed"), QStringLiteral("2.5"));
    dialog.addParameter(); // an empty row is no parameter
    QString error;
    const std::optional<tExperimentOptions> options = dialog.options(error);
    QVERIFY2(options, qPrintable(error));
    QCOMPARE(options->reps, 4);
    QCOMPARE(options->jobs, 3);
    QCOMPARE(options->seed, 42u);
    QCOMPARE(options->ParameterNames(), (std::vector<std::string>{"trucks", "speed"}));
    QCOMPARE(options->Scenarios().size(), 3u);
}

void tst_ExperimentDialog::badFieldsAreReportedAndNothingRuns()
{
    WindowFixture f;
    cExperimentDialog dialog(*f.window);
    setParameter(dialog.parameterTable(), 0, QStringLiteral("trucks"), QStringLiteral("6,x"));
    // Must stand before startExperiment, because the error box is modal and would hold the test
    // until someone answers.
    ModalAnswerer answers;
    QVERIFY(!dialog.startExperiment());
    QCOMPARE(answers.titles(), QStringList{"Error"});
    QCOMPARE(answers.text(), QStringLiteral("trucks: \"x\" is not a number"));
    // No runner exists, so no worker process can have been started through one.
    QVERIFY(!dialog.runner());
}

// The experiment runs in worker processes: the window keeps handling events meanwhile, and at
// the end the results window shows one statistics row per scenario and column.
void tst_ExperimentDialog::experimentRunsAndOpensItsResults()
{
    WindowFixture f;
    QVERIFY(f.window->loadModel(kModel));
    cExperimentDialog dialog(*f.window);
    dialog.replicationsBox()->setValue(8);
    dialog.jobsBox()->setValue(2);
    dialog.seedField()->setText(QStringLiteral("7"));
    setParameter(dialog.parameterTable(), 0, QStringLiteral("scale"), QStringLiteral("1,2"));
    f.window->pendingRemoteLines().clear();
    dialog.show();
    picture(dialog, QStringLiteral("experiments_dialog.png"));

    int ticks = 0;
    // The timer can fire only while this thread's event loop runs, which here happens inside wait.
    // If startExperiment did all the work before returning, ticks would still be 0.
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(5);
    QSignalSpy finished(&dialog, &cExperimentDialog::experimentFinished);
    QVERIFY(dialog.startExperiment());
    QVERIFY(finished.wait(120000));
    QVERIFY(ticks > 0); // the event loop ran while the replications did
    QVERIFY2(dialog.runner()->error().isEmpty(), qPrintable(dialog.runner()->error()));

    // qobject_cast gives null for a missing window and for one of another class, so the next check
    // covers both.
    auto *results = qobject_cast<cExperimentResultsWindow *>(dialog.resultsWindow());
    QVERIFY(results);
    // 8 replications for each of the 2 scale values give 16 rows.
    QCOMPARE(results->results().rows.size(), 16u);
    const int columns = int(results->results().columns.size());
    QCOMPARE(results->statisticsTable()->rowCount(), 2 * columns);
    QCOMPARE(results->statisticsTable()->horizontalHeaderItem(0)->text(), QStringLiteral("scale"));
    QCOMPARE(results->statisticsTable()->horizontalHeaderItem(5)->text(),
             QStringLiteral("95% CI ±"));
    QCOMPARE(results->rowsTable()->rowCount(), 16);
    // Each scenario's first replication came back with its series, for the charts.
    QCOMPARE(results->results().records.size(), 2u);
    for (const cRunRecord &record : results->results().records)
        QVERIFY(!record.Queues().empty() && !record.Activities().empty());
    results->resize(1200, 520);
    picture(*results, QStringLiteral("experiments_results.png"));

    QTemporaryDir dir;
    QVERIFY(results->saveReplicationsCsvTo(dir.filePath("rows.csv")));
    QFile rows(dir.filePath("rows.csv"));
    QVERIFY(rows.open(QIODevice::ReadOnly));
    QVERIFY(rows.readLine().startsWith("scale,replication,seed,SimTime,"));
    delete results;
}

void tst_ExperimentDialog::cancelEndsTheWorkers()
{
    WindowFixture f;
    QVERIFY(f.window->loadModel(kModel));
    cExperimentDialog dialog(*f.window);
    // Far more replications than can finish before the first progress signal, so that the cancel
    // meets a running experiment.
    dialog.replicationsBox()->setValue(100000);
    dialog.jobsBox()->setValue(2);
    setParameter(dialog.parameterTable(), 0, QStringLiteral("scale"), QStringLiteral("1"));
    QSignalSpy finished(&dialog, &cExperimentDialog::experimentFinished);
    QVERIFY(dialog.startExperiment());
    // The runner exists only once the experiment has started, so this spy cannot be set up
    // earlier; any later progress signal is enough to go on.
    QSignalSpy progress(dialog.runner(), &cExperimentRunner::progress);
    QVERIFY(progress.wait(60000));
    dialog.runner()->cancel();
    // Read straight after cancel with no wait between, so cancel itself must bring about the
    // dialog's finished signal, exactly once.
    QCOMPARE(finished.size(), 1);
    QVERIFY(dialog.runner()->wasCancelled());
    // A cancelled experiment still counts as finished but opens no results.
    QVERIFY(!dialog.resultsWindow());
}

QTEST_MAIN(tst_ExperimentDialog)
#include "tst_experimentdialog.moc"
