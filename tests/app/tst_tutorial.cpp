// The guide's tutorial, done as it tells: the earthmoving operation built from an empty window
// through the palette, the panels and the dialogs, then run. The figures the tutorial prints
// (its ```figures box) must be what the run shows. With TALLYFLOW_GUIDE_PICTURES set to a
// folder, every step's picture of the window is written there (scripts/guide-pictures.sh).
#include "planner.h"

#include "app/cChartsWindow.h"
#include "app/cExperimentDialog.h"
#include "app/cExperimentResultsWindow.h"
#include "app/cExperimentRunner.h"
#include "app/cPlannerReport.h"
#include "app/cProductionDialog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>

namespace {

// Writes the widget's picture when pictures are asked for.
void picture(QWidget *widget, const char *name)
{
    // An unset variable and an empty one both read as empty here, so an ordinary run stops at the
    // next check and writes nothing to disk.
    const QString folder = qEnvironmentVariable("TALLYFLOW_GUIDE_PICTURES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Layouts and repaints still queued from the last step are handled first; otherwise the grab
    // could show the widget as it was before them.
    QCoreApplication::processEvents();
    widget->grab().save(QDir(folder).filePath(QLatin1String(name) + QLatin1String(".png")));
}

// A newline in a heading becomes a space, so a heading shown on two lines can match one written on
// a single line of the guide. The column must have a header item, as the pointer is used
// unchecked.
QString header(QTableWidget *table, int column)
{
    return table->horizontalHeaderItem(column)->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The cell of the row named first in the table whose header is the given text.
QString cellByHeader(QTableWidget *table, const QString &row, const QString &column)
{
    // The first row with the name wins. Column 0 must hold an item in each row looked at, since
    // its text is read without a null check.
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0)->text() != row)
            continue;
        for (int c = 0; c < table->columnCount(); ++c)
            if (header(table, c) == column)
                return table->item(r, c)->text();
    }
    // The leading "<" is a signal to the caller, which then tries its next table. If the last
    // table fails too, this text ends up in the failed comparison and names the row and column
    // sought.
    return QStringLiteral("<no cell %1 / %2>").arg(row, column);
}

// The tutorial's ```figures box: summary lines, then "ROW  COLUMN  VALUE" lines, split at runs
// of two or more spaces.
QStringList figuresBox(const QString &kind = QStringLiteral("figures"))
{
    QFile file(QStringLiteral(TALLYFLOW_SOURCE_DIR "/docs/guide/tutorial.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // The newline is part of what is sought, so a box whose kind merely begins with the same word
    // is not taken for this one.
    const QString opening = QStringLiteral("```") + kind + QLatin1Char('\n');
    const qsizetype start = text.indexOf(opening);
    // A missing file and a missing box both give an empty list. The caller must check for that,
    // because a loop over no lines would pass without comparing anything.
    if (start < 0)
        return {};
    const qsizetype from = start + opening.size();
    const qsizetype end = text.indexOf(QLatin1String("```"), from);
    return text.mid(from, end - from).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_Tutorial : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void theTutorialGivesTheFiguresItPrints();
};

// The whole guide is one test because each step works on the model the steps before it left. Steps
// 1 to 5 build it, step 6 compares its run with the figures box, and step 8 changes the same model
// and compares an experiment with the fleet box.
void tst_Tutorial::theTutorialGivesTheFiguresItPrints()
{
    Planner p;
    p.w.resize(1280, 820);
    picture(&p.w, "tutorial_1_empty");

    // Step 1: the resource types.
    p.addTypes({QStringLiteral("Loader"), QStringLiteral("Truck"), QStringLiteral("Soil")}, {},
               [](QWidget *dialog) { picture(dialog, "tutorial_2_types"); });

    // Step 2: the queues, where the resources wait.
    cTQNetworkElement *soilPile = p.drop(QStringLiteral("Queue"), {200, 150});
    cTQNetworkElement *trkWait = p.drop(QStringLiteral("Queue"), {200, 280});
    cTQNetworkElement *loaderIdle = p.drop(QStringLiteral("Queue"), {400, 60});
    cTQNetworkElement *dumped = p.drop(QStringLiteral("Queue"), {800, 60});
    p.setUp(soilPile, QStringLiteral("SoilPile"), "initialContentEdit", QStringLiteral("400"),
            QStringLiteral("Soil"));
    p.setUp(trkWait, QStringLiteral("TrkWait"), "initialContentEdit", QStringLiteral("4"),
            QStringLiteral("Truck"));
    p.setUp(loaderIdle, QStringLiteral("LoaderIdle"), "initialContentEdit", QStringLiteral("1"),
            QStringLiteral("Loader"));
    // The other queues go through setUp. This one is filled in by hand so that its picture can be
    // taken between the typing and the OK.
    p.w.showElementPanel(dumped);
    Planner::type(Planner::field(dumped, "nameEdit"), QStringLiteral("Dumped"));
    Planner::chooseType(dumped, QStringLiteral("Soil"));
    picture(&p.w, "tutorial_3_queue_panel");
    Planner::pressOk(dumped);

    // Step 3: the activities.
    cTQNetworkElement *load = p.drop(QStringLiteral("Combi"), {400, 200});
    cTQNetworkElement *haul = p.drop(QStringLiteral("NormalAct"), {600, 200});
    cTQNetworkElement *dump = p.drop(QStringLiteral("NormalAct"), {800, 200});
    cTQNetworkElement *back = p.drop(QStringLiteral("NormalAct"), {600, 380});
    p.setUp(load, QStringLiteral("Load"), "durationEdit", QStringLiteral("Uniform(3,5)"));
    p.setUp(haul, QStringLiteral("Haul"), "durationEdit", QStringLiteral("Triangular(10,12,16)"));
    p.setUp(dump, QStringLiteral("Dump"), "durationEdit", QStringLiteral("2"));
    p.setUp(back, QStringLiteral("Return"), "durationEdit", QStringLiteral("Triangular(8,9,12)"));
    picture(&p.w, "tutorial_4_nodes");

    // Step 4: the links. Draws into the Combi; releases along each resource's cycle.
    cTQLink *drawSoil = p.connect(soilPile, load);
    p.connect(trkWait, load);
    p.connect(loaderIdle, load);
    p.connect(load, loaderIdle);
    // Two links join the same pair of nodes, one for the truck and one for the soil it carries.
    // They are told apart by the type set on each below.
    cTQLink *haulTruck = p.connect(load, haul);
    cTQLink *haulSoil = p.connect(load, haul);
    cTQLink *dumpTruck = p.connect(haul, dump);
    cTQLink *dumpSoil = p.connect(haul, dump);
    cTQLink *soilOut = p.connect(dump, dumped);
    cTQLink *truckBack = p.connect(dump, back);
    p.connect(back, trkWait);
    // The amount must be 8 on every soil link, or soil would be lost or made on the way. The pile
    // of 400 then holds 400 / 8 = 50 loads.
    p.setUpLink(drawSoil, "DRAWAMT", QStringLiteral("8"));
    p.setUpLink(haulTruck, nullptr, {}, QStringLiteral("Truck"));
    p.setUpLink(haulSoil, "RELEASEAMT", QStringLiteral("8"), QStringLiteral("Soil"));
    p.setUpLink(dumpTruck, nullptr, {}, QStringLiteral("Truck"));
    p.setUpLink(dumpSoil, "RELEASEAMT", QStringLiteral("8"), QStringLiteral("Soil"));
    // No type is passed here; the link ends in Dumped, which was given Soil in step 2.
    p.setUpLink(soilOut, "RELEASEAMT", QStringLiteral("8"));
    p.w.showElementPanel(truckBack);
    Planner::chooseType(truckBack, QStringLiteral("Truck"));
    picture(&p.w, "tutorial_5_links");
    Planner::pressOk(truckBack);

    // Step 5: the model code.
    p.writeCode({QStringLiteral("SEED 2024;"), QStringLiteral("ADDTORESULTS Loads Load.TotInst;")},
                [](QWidget *dialog) { picture(dialog, "tutorial_6_code"); });

    // Step 6: run, and read the results.
    QCOMPARE(p.run(), QStringList());
    cResultsWindow *results = p.lastResults();
    QVERIFY(results);
    picture(results, "tutorial_7_results");

    const QStringList box = figuresBox();
    QVERIFY2(!box.isEmpty(), "no ```figures box in the tutorial");
    // Splitting needs at least two spaces, so names and headings of several words stay whole. A
    // line without such a gap gives one part and is looked for in the summary.
    static const QRegularExpression columns(QStringLiteral(" {2,}"));
    for (const QString &line : box) {
        const QStringList parts = line.split(columns);
        if (parts.size() == 1) {
            const QString summary = QString::fromStdString(results->content().summary);
            QVERIFY2(summary.contains(line), qPrintable(line + QLatin1String(" / ") + summary));
            continue;
        }
        // This stops a badly spaced line before parts[1] and parts[2] are read.
        QCOMPARE(parts.size(), 3);
        QString shown = cellByHeader(results->queueTable(), parts[0], parts[1]);
        if (shown.startsWith(QLatin1Char('<')))
            shown = cellByHeader(results->activityTable(), parts[0], parts[1]);
        // The line is added to both sides, which leaves the result of the comparison alone but
        // makes a failure print the line of the box it came from.
        QCOMPARE(shown + QLatin1String(" (") + line + QLatin1Char(')'),
                 parts[2] + QLatin1String(" (") + line + QLatin1Char(')'));
    }

    // Step 8: how many trucks? The fleet as a parameter, a shift instead of a pile, the cost
    // rates and the production, then the experiment and its report.
    p.setUp(trkWait, QStringLiteral("TrkWait"), "initialContentEdit",
            QStringLiteral("GET(\"Trucks\")"), QStringLiteral("Truck"));
    // The pile must outlast the shift. One loader at the shortest duration of 3 fits about 480 / 3
    // = 160 loads, or 1280 units, far below 100000, so the time condition ends the run and not a
    // lack of soil.
    p.setUp(soilPile, QStringLiteral("SoilPile"), "initialContentEdit", QStringLiteral("100000"),
            QStringLiteral("Soil"));
    p.writeCode({QStringLiteral("SEED 2024;"), QStringLiteral("SIMULATECONDITION SimTime>=480;"),
                 QStringLiteral("ADDTORESULTS Loads Load.TotInst;")});
    p.setCosts({{QStringLiteral("Loader"), 120}, {QStringLiteral("Truck"), 85}},
               [](QWidget *dialog) { picture(dialog, "tutorial_8_costs"); });
    p.action("productionAction")->trigger();
    // The dialog is still open when trigger returns, so it can be found among the window's
    // children and filled in from here.
    auto *production = p.w.findChild<cProductionDialog *>();
    QVERIFY(production);
    // The index depends on the order of the entries in the box; an entry added before this one
    // would shift it.
    production->kindBox()->setCurrentIndex(2); // an activity's instances
    production->nameBox()->setCurrentText(QStringLiteral("Load"));
    production->unitField()->setText(QStringLiteral("load"));
    production->perHourField()->setValue(60);
    picture(production, "tutorial_8_production");
    production->accept();

    p.action("experimentAction")->trigger();
    auto *experiment = p.w.findChild<cExperimentDialog *>();
    QVERIFY(experiment);
    experiment->replicationsBox()->setValue(20);
    experiment->seedField()->setText(QStringLiteral("2024"));
    auto *parameters = experiment->parameterTable();
    // The name must be the one TrkWait asks for with GET, or the values would not reach the fleet.
    // The table takes ownership of the new items.
    parameters->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Trucks")));
    parameters->setItem(0, 1, new QTableWidgetItem(QStringLiteral("2,3,4,5,6,7,8,9,10,11,12")));
    picture(experiment, "tutorial_8_experiment");
    QSignalSpy finished(experiment, &cExperimentDialog::experimentFinished);
    QVERIFY(experiment->startExperiment());
    // The wait runs the event loop for up to five minutes and counts only a signal that comes
    // while it waits, so the experiment has to finish after startExperiment has returned. Eleven
    // fleet sizes at 20 replications are 220 runs.
    QVERIFY(finished.wait(300000));
    // The error is checked before the results window, so that a failed experiment reports its own
    // text.
    QVERIFY2(experiment->runner()->error().isEmpty(), qPrintable(experiment->runner()->error()));
    auto *statistics = qobject_cast<cExperimentResultsWindow *>(experiment->resultsWindow());
    QVERIFY(statistics);

    // The tutorial's ```fleet box: rows of the report's production and cost table.
    const tPlannerReport report = tPlannerReport::FromExperiment(
        p.w, statistics->results(), QStringLiteral("earthmoving"), QStringLiteral("2024"));
    const QString html = report.Html();
    const QStringList fleet = figuresBox(QStringLiteral("fleet"));
    QVERIFY2(!fleet.isEmpty(), "no ```fleet box in the tutorial");
    for (const QString &line : fleet) {
        // A line of the box is turned into the report's own row, cell by cell. The full row must
        // appear, so a changed, missing or extra cell fails the check.
        const QString cells = line.split(columns).join(QLatin1String("</td><td>"));
        const QString row =
            QStringLiteral("<tr><td>") +
            QString(cells).replace(QStringLiteral("±"), QStringLiteral("&plusmn;")) +
            QStringLiteral("</td></tr>");
        // Only the fleets listed in the box are looked for; the report may have more rows.
        QVERIFY2(html.contains(row), qPrintable(line));
    }
    if (!qEnvironmentVariableIsEmpty("TALLYFLOW_GUIDE_PICTURES")) {
        // The chart is needed for its picture alone. It goes at the end of this block, before the
        // report and the window it was given.
        cChartsWindow charts(&p.w, report);
        charts.showKind(cChartsWindow::eKind::Experiment);
        charts.resize(1000, 560);
        charts.show();
        picture(&charts, "tutorial_9_fleet_chart");
    }
}

QTEST_MAIN(tst_Tutorial)
#include "tst_tutorial.moc"
