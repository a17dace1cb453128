// The results window and the print buffer window: the figures and headers they show, the
// results text they add, and their file exports, including the boxes of failed writes.
#include "../support/cModalCatcher.h"
#include "app/cResultsWindow.h"
#include "app/traceDialog.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// One queue Q1 (type Soil) and one Combi C1 (registry order C1, Q1) with an entry Prod.
tResultsSource oneQueueOneCombi(int runs, double simTime)
{
    // The means are one flat row read by position: SimTime, Prod, then nine figures for C1 (3 to
    // 11) and six for Q1 (3 to 5), 17 in all. Changing the elements or result names without
    // changing the means shifts every later figure.
    tResultsSource source;
    source.runs = runs;
    source.resultNames = {"Prod"};
    source.elements = {{"C1", false, {}}, {"Q1", true, "Soil"}};
    source.means = {simTime, 7, 3, 2.5, 4.0 / 3, 1, 4, 10, 0.5, 9, 11, 3, 12, 1.5, 2.25, 0, 5};
    return source;
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<none>");
}

// A cell without an item becomes "<null>", so a gap in a table shows up as a failed comparison
// instead of a null dereference.
QStringList rowTexts(const QTableWidget *table, int row)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(row, c) ? table->item(row, c)->text() : QString("<null>"));
    return cells;
}

// Unlike rowTexts, this needs a header item in every column, since it dereferences each one
// unchecked.
QStringList headerTexts(const QTableWidget *table)
{
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers << table->horizontalHeaderItem(c)->text();
    return headers;
}
} // namespace

// Qt Test runs the private slots one by one as separate tests. Each builds its own source or
// network and its own results text, which the windows add to as they are constructed, so no test
// depends on another. Exports are called with a path directly, which keeps file dialogs out of the
// run, and a cModalCatcher records the message boxes where a write is meant to fail.
class tst_ResultsWindow : public QObject
{
    Q_OBJECT

private slots:
    void singleRunSummaryAndTables();
    void multipleRunTitle();
    void tableHeadersAreExact();
    void resultsTextAccumulatesAcrossWindows();
    void singleExportFailureIsReported();
    void multipleExportMovesTheRunLogOnce();
    void multipleRunShowsStatisticsAndTidyExports();
    void shortMeansRowReadsAsZero();
    void traceWindowShowsAndSavesTheBuffer();
    void networkGivesTheRowsAndBuffersInNameOrder();
    void whyTheRunEndedIsShownUnderTheSummary();
};

void tst_ResultsWindow::singleRunSummaryAndTables()
{
    QStringList resultsText;
    cResultsWindow window(nullptr, oneQueueOneCombi(1, 120), &resultsText, QString());
    QVERIFY(window.isSingle());
    QCOMPARE(window.windowTitle(), QString("Single Simulation Results"));
    QCOMPARE(QString::fromStdString(window.content().summary),
             QString("Simulation has ended. \nSimTime = 120\nProd : 7\n"));
    // An unnamed search returns the first label found, so the summary has to come ahead of the
    // window's other labels.
    QCOMPARE(window.findChild<QLabel *>()->text(),
             QString::fromStdString(window.content().summary));
    // Activity figures keep up to six significant digits, so 4.0 / 3 reads 1.33333. The 0 after 3
    // is not in the means: C1 has nine of them but ten figures here.
    QCOMPARE(rowTexts(window.activityTable(), 0),
             QStringList({"C1", "3", "0", "2.5", "1.33333", "1", "4", "10", "0.5", "9", "11"}));
    // Queue figures have two fixed decimals, so 3 reads 3.00 and 1.5 reads 1.50.
    QCOMPARE(rowTexts(window.queueTable(), 0),
             QStringList({"Q1", "Soil", "3.00", "12.00", "1.50", "2.25", "0.00", "5.00"}));
    // The CSV rows carry the same cell texts as the tables, with a comma after the last cell too.
    QCOMPARE(QString::fromStdString(window.content().queueCsv),
             QString("Q1,Soil,3.00,12.00,1.50,2.25,0.00,5.00,\n"));
    QCOMPARE(QString::fromStdString(window.content().activityCsv),
             QString("C1,3,0,2.5,1.33333,1,4,10,0.5,9,11,\n"));
    QVERIFY(window.minimumWidth() >= 1200 && window.minimumHeight() >= 600);
    QVERIFY(!window.isModal());
}

void tst_ResultsWindow::multipleRunTitle()
{
    QStringList resultsText;
    // A run count above one changes the title and the summary wording. The figures are shown as
    // given, not divided by the count: 115.5 stays 115.5 with three runs.
    cResultsWindow window(nullptr, oneQueueOneCombi(3, 115.5), &resultsText, QString());
    QVERIFY(!window.isSingle());
    QCOMPARE(window.windowTitle(), QString("Multiple Simulation Results"));
    QCOMPARE(QString::fromStdString(window.content().summary),
             QString("The following results are the averages of multiple simulation runs. "
                     "\nAverage SimTime = 115.5\nProd : 7\n"));
}

void tst_ResultsWindow::tableHeadersAreExact()
{
    QStringList resultsText;
    cResultsWindow window(nullptr, oneQueueOneCombi(1, 1), &resultsText, QString());
    // The line break is part of each header text, so wrapping a header elsewhere fails here as
    // much as rewording it.
    QCOMPARE(
        headerTexts(window.queueTable()),
        QStringList({"Queue\nName", "Resource\nType", "Current\nCount", "Total\nCount",
                     "Average\nWait", "Average\nContent", "Minimum\nContent", "Maximum\nContent"}));
    QCOMPARE(headerTexts(window.activityTable()),
             QStringList({"Activity\nName", "Total\nInstances", "Current\nInstances",
                          "Average\nDuration", "Std.Dev.\nDuration", "Minimum\nDuration",
                          "Maximum\nDuration", "Average\nInterval", "Std. Dev.\nInterval",
                          "Minimum\nInterval", "Maximumn\nInterval"}));
    QCOMPARE(window.findChild<QPushButton *>()->text(), QString("Save Results as CSV"));
    QCOMPARE(window.findChild<QPushButton *>()->maximumWidth(), 200);
}

void tst_ResultsWindow::resultsTextAccumulatesAcrossWindows()
{
    QTemporaryDir dir;
    QStringList resultsText;
    // Both windows get the same list, and the different times, 100 and 200, tell their parts of it
    // apart.
    cResultsWindow first(nullptr, oneQueueOneCombi(1, 100), &resultsText, QString());
    cResultsWindow second(nullptr, oneQueueOneCombi(1, 200), &resultsText, QString());
    // The entries are added by the constructors, before anything is saved: ten for the two
    // windows.
    QCOMPARE(resultsText.size(), 10);
    const QString path = dir.filePath("results.csv");
    QVERIFY(!second.saveResultsCsvTo(QString())); // a cancelled dialog writes nothing
    QVERIFY(!QFile::exists(path));
    QVERIFY(second.saveResultsCsvTo(path));
    // The queue table is written before the activity table, although C1 precedes Q1 among the
    // elements.
    const QString block =
        "\n*QueueName*,*ResourceType*,*CurrentCount*,*TotalCount*,*AverageWait*,"
        "*AverageContent*,*MinimumContent*,*MaximumContent*\n"
        "Q1,Soil,3.00,12.00,1.50,2.25,0.00,5.00,\n"
        "\n*ActName*,*TotalInstances*,*CurrentInstances*,*AverageDuration*,*StdDevDuration*,"
        "*MinimumDuration*,*MaximumDuration*,*AverageInterval*,*StdDevInterval*,"
        "*MinimumInterval*,*MaximumInterval*\n"
        "C1,3,0,2.5,1.33333,1,4,10,0.5,9,11,\n";
    // The second window does the saving, yet the first one's results lead the file: a single-run
    // export writes the whole shared list in the order the windows were built.
    QCOMPARE(readAll(path), "Simulation has ended. \nSimTime = 100\nProd : 7\n" + block +
                                "Simulation has ended. \nSimTime = 200\nProd : 7\n" + block);
}

void tst_ResultsWindow::singleExportFailureIsReported()
{
    QTemporaryDir dir;
    QStringList resultsText;
    cResultsWindow window(nullptr, oneQueueOneCombi(1, 1), &resultsText, QString());
    // The folder "missing" is never created, so opening the file for writing has to fail.
    const QString path = dir.filePath("missing/results.csv");
    // The catcher is set up before the save because the box appears during that call.
    cModalCatcher boxes;
    QVERIFY(!window.saveResultsCsvTo(path));
    QCOMPARE(boxes.titles(), QStringList("Unable to write file"));
    // Only the part with the path is compared; what follows the line break is left open.
    QVERIFY(boxes.texts().constFirst().startsWith(path + " was not written:\n"));
}

void tst_ResultsWindow::multipleExportMovesTheRunLogOnce()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("my_temp_file.txt");
    {
        // The inner block ends the file object's life, which flushes and closes the log before the
        // window has to move it.
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Num,SimTime\n1,100.000000,\n");
    }
    QStringList resultsText;
    cResultsWindow window(nullptr, oneQueueOneCombi(2, 100), &resultsText, log);
    // With several runs the export is the run log itself, not the results text: the target holds
    // the log's lines and the log is gone from its old place.
    QVERIFY(window.saveResultsCsvTo(dir.filePath("runs.csv")));
    QVERIFY(!QFile::exists(log));
    QCOMPARE(readAll(dir.filePath("runs.csv")), QString("Num,SimTime\n1,100.000000,\n"));

    cModalCatcher boxes;
    // The first export used up the log, so a second one has nothing to move. It must report this
    // and leave no empty file behind.
    QVERIFY(!window.saveResultsCsvTo(dir.filePath("again.csv")));
    QVERIFY(!QFile::exists(dir.filePath("again.csv")));
    QCOMPARE(boxes.titles(), QStringList("Unable to write file"));
}

// Below the tables: mean, spread and the 95% interval per column over the replications' own
// rows; the tidy exports hold one line per replication and one per column. A single run has
// neither.
void tst_ResultsWindow::multipleRunShowsStatisticsAndTidyExports()
{
    // SimTime varies between the two rows while Prod stays at 7, so one column tests the spread
    // and the other a spread of zero, where both interval ends equal the mean.
    tResultsSource source = oneQueueOneCombi(2, 115.5);
    source.replicationRows.columns = {"SimTime", "Prod"};
    source.replicationRows.rows = {{100, 7}, {131, 7}};
    source.replicationRows.seeds = {5, 6};
    // The summary is stored beside the rows and does not follow them, so it is computed after they
    // are filled in and again when they change below.
    source.replicationRows.summary =
        SummarizeRows(source.replicationRows.columns, source.replicationRows.rows);
    QStringList resultsText;
    cResultsWindow window(nullptr, source, &resultsText, QString());
    QTableWidget *table = window.statisticsTable();
    QVERIFY(table);
    QCOMPARE(headerTexts(table),
             QStringList({"Result", "Replications", "Mean", "Std. Dev.", "95% CI ±", "95% CI Low",
                          "95% CI High", "Min", "Max"}));
    // sd 21.9203; t(0.975, 1) = 12.7062, so the half-width is 12.7062 * 21.9203 / sqrt(2).
    QCOMPARE(rowTexts(table, 0), QStringList({"SimTime", "2", "115.5", "21.9203", "196.946",
                                              "-81.4462", "312.446", "100", "131"}));
    QCOMPARE(rowTexts(table, 1), QStringList({"Prod", "2", "7", "0", "0", "7", "7", "7", "7"}));

    QTemporaryDir dir;
    // Replications are numbered from 1, and each row takes the seed at its own position: 5 for the
    // first, 6 for the second.
    QVERIFY(window.saveReplicationsCsvTo(dir.filePath("rows.csv")));
    QCOMPARE(readAll(dir.filePath("rows.csv")),
             QString("replication,seed,SimTime,Prod\n1,5,100,7\n2,6,131,7\n"));
    QVERIFY(window.saveSummaryCsvTo(dir.filePath("summary.csv")));
    // The file keeps the full precision that the table rounds: 21.920310216782973 here against
    // 21.9203 there.
    QCOMPARE(readAll(dir.filePath("summary.csv")),
             QString("column,n,mean,sd,ci95,min,max\n"
                     "SimTime,2,115.5,21.920310216782973,196.94617341070736,100,131\n"
                     "Prod,2,7,0,0,7,7\n"));
    QVERIFY(!window.saveSummaryCsvTo(QString())); // a cancelled file dialog writes nothing

    // With one row left, the n - 1 in the standard deviation is zero, so neither a spread nor an
    // interval exists.
    source.replicationRows.rows.resize(1);
    source.replicationRows.summary =
        SummarizeRows(source.replicationRows.columns, source.replicationRows.rows);
    // A single run gets no statistics table at all, so the accessor returns null and callers have
    // to check it.
    QVERIFY(!cResultsWindow(nullptr, oneQueueOneCombi(1, 100), &resultsText, QString())
                 .statisticsTable());
    cResultsWindow one(
        nullptr,
        [&] {
            // The run count still says several, so the table is built even though only one row is
            // stored.
            source.runs = 3;
            return source;
        }(),
        &resultsText, QString());
    // Cells 3 and 4 are the standard deviation and the half-width of the interval. They read "no
    // value" rather than 0, which would claim an exact mean.
    QCOMPARE(rowTexts(one.statisticsTable(), 0).mid(3, 2), QStringList({"no value", "no value"}));
}

void tst_ResultsWindow::shortMeansRowReadsAsZero()
{
    tResultsSource source = oneQueueOneCombi(1, 0);
    // With no means at all, each figure looked up has no entry behind it and must read as zero, in
    // the summary as well as in the tables.
    source.means.clear();
    QStringList resultsText;
    cResultsWindow window(nullptr, source, &resultsText, QString());
    QCOMPARE(QString::fromStdString(window.content().summary),
             QString("Simulation has ended. \nSimTime = 0\nProd : 0\n"));
    QCOMPARE(rowTexts(window.queueTable(), 0).at(2), QString("0.00"));
}

void tst_ResultsWindow::traceWindowShowsAndSavesTheBuffer()
{
    QTemporaryDir dir;
    // The dialog is visible once constructed, with no call to show it. It has no parent, so the
    // unique_ptr is its only owner.
    auto trace = std::make_unique<traceDialog>("log", "t=1 <b>\nt=2\n");
    QVERIFY(trace->isVisible());
    QVERIFY(!trace->parent());
    QCOMPARE(trace->windowTitle(), QString("log"));
    QCOMPARE(trace->size(), QSize(640, 480));
    // The text contains <b> to check that the label and the saved file both keep it character for
    // character.
    QCOMPARE(trace->findChild<QLabel *>()->text(), QString("t=1 <b>\nt=2\n"));
    QCOMPARE(trace->findChild<QPushButton *>()->text(), QString("Save To File"));

    // An empty path, as from a cancelled file dialog, counts as not saved.
    QVERIFY(!trace->saveTraceTo(QString()));
    QVERIFY(trace->saveTraceTo(dir.filePath("log.txt")));
    QCOMPARE(readAll(dir.filePath("log.txt")), QString("t=1 <b>\nt=2\n"));

    cModalCatcher boxes;
    QVERIFY(!trace->saveTraceTo(dir.filePath("no/such/dir/log.txt")));
    QCOMPARE(boxes.titles(), QStringList("Unable to write file"));
}

void tst_ResultsWindow::networkGivesTheRowsAndBuffersInNameOrder()
{
    cNetwork network;
    cResType *soil = network.AddResType(std::make_unique<cResTypeGen>("Soil"));
    auto queue = std::make_shared<cNodeQueue>();
    QVERIFY(queue->Rename("Q1"));
    queue->SetResType(soil);
    auto combi = std::make_shared<cNodeActCombi>();
    QVERIFY(combi->Rename("C1"));
    // The queue goes in first, the reverse of name order, so the rows below come out right only if
    // the network hands its elements over sorted.
    QVERIFY(network.AddElement(queue) && network.AddElement(combi));
    network.Results()["Prod"] = "C1.TotInst";
    // The means are laid out for C1 before Q1 and are put in directly, so no simulation has to
    // run. Prod therefore shows the 7 from this row.
    network.GetRunOutput().Means() = oneQueueOneCombi(1, 120).means;
    network.GetRunOutput().AppendText("B", "b\n");
    network.GetRunOutput().AppendText("A", "a\n");

    QStringList resultsText;
    cResultsWindow window(nullptr, network, &resultsText);
    QCOMPARE(QString::fromStdString(window.content().summary),
             QString("Simulation has ended. \nSimTime = 120\nProd : 7\n"));
    QCOMPARE(rowTexts(window.queueTable(), 0).mid(0, 3), QStringList({"Q1", "Soil", "3.00"}));
    // This cell proves the order. Were Q1 read first, it would take 3, 2.5, 1.33, 1, 4 and 10, its
    // first count would still be 3.00, and C1 would start at 0.5.
    QCOMPARE(rowTexts(window.activityTable(), 0).mid(0, 2), QStringList({"C1", "3"}));

    // The buffers were filled as B, then A, but the windows open in name order.
    const QList<traceDialog *> traces = traceDialog::openTraceWindows(network.GetRunOutput());
    QCOMPARE(traces.size(), 2);
    QCOMPARE(traces[0]->windowTitle(), QString("A"));
    QCOMPARE(traces[1]->text(), QString("b\n"));
    // The windows are handed back as plain pointers, and the test deletes them itself.
    qDeleteAll(traces);
}

// Shown in the window, not written into the results text that the CSV export saves.
void tst_ResultsWindow::whyTheRunEndedIsShownUnderTheSummary()
{
    cNetwork network;
    network.EndCondition().SetText("SimTime>=100", true);
    // The network never runs; the end is only noted, which is why the reason gives time 0.
    network.NoteRunEnd(tRunEnd::Kind::EndCondition);
    QStringList resultsText;
    cResultsWindow window(nullptr, network, &resultsText);
    const QString reason =
        QStringLiteral("The run ended at time 0: its end condition SimTime>=100 held.");
    QCOMPARE(QString::fromStdString(window.content().endReason), reason);
    // The window has more than one label, so this one is found by its object name, which must stay
    // "endReason".
    auto *label = window.findChild<QLabel *>(QStringLiteral("endReason"));
    QVERIFY(label);
    QCOMPARE(label->text(), reason);
    QVERIFY(!resultsText.join(QString()).contains(QStringLiteral("end condition")));

    network.ClearRunEnd(); // no run: nothing to say
    cResultsWindow none(nullptr, network, &resultsText);
    QVERIFY(none.content().endReason.empty());
    // The label exists even without a reason and is merely hidden, so the lookup still finds it.
    QVERIFY(none.findChild<QLabel *>(QStringLiteral("endReason"))->isHidden());
}

// Supplies main with the application object that widgets need before they can be created. The moc
// file is included below because the Q_OBJECT class is defined in this source file, not in a
// header.
QTEST_MAIN(tst_ResultsWindow)
#include "tst_resultswindow.moc"
