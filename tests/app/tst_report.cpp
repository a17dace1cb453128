// The planner's charts and report: the chart builders against the record and the figures they
// draw, their PNG and SVG pictures, and the report of a run as HTML and PDF.
#include "appTestSupport.h"
#include "app/cCharts.h"
#include "app/cChartsWindow.h"
#include "app/cExperimentWorker.h"
#include "app/cPlannerReport.h"
#include "app/cProductionDialog.h"
#include "app/cReplicationsTable.h"
#include "app/tfApp.h"
#include "language/cResults.h"

#include <QAbstractAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QValueAxis>

#include <memory>

namespace {

const QString kEarthmoving = QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/earthmoving.tfnet");
const QString kFleet = QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/fleet_matching.tfnet");
const QString kProgram = QStringLiteral(TALLYFLOW_PROGRAM);

// The output stays as bytes because two runs are compared bit for bit; the errors are text because
// only parts of them are looked for.
struct tOutcome
{
    int code = -1;
    QByteArray out;
    QString err;
};

// The program as a planner runs it from a shell: no display, no platform chosen.
tOutcome runProgram(const QStringList &args)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(env);
    program.start(kProgram, args);
    // The caller expects an outcome, so there is no way to fail just one test here: a program that
    // hangs for four minutes ends the whole test run.
    if (!program.waitForFinished(240000))
        qFatal("the program did not finish");
    return {program.exitCode(), program.readAllStandardOutput(),
            QString::fromUtf8(program.readAllStandardError())};
}

// An unreadable file gives an empty array, the same as an empty file, so callers should check
// content that cannot be empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Earthmoving with cost rates: loads are the production, the model counts in minutes.
void plan(cNetwork &network)
{
    // A reference, so the network's own settings change in place. Loading a model replaces them,
    // which is why plan() is called after the load.
    tPlannerSettings &settings = network.PlannerSettings();
    settings.typeCosts["Loader"] = {120.0, true};
    settings.typeCosts["Truck"] = {85.0, true};
    settings.production = tPlannerSettings::eProduction::Activity;
    settings.productionName = "Load";
    settings.unitName = "load";
    // With 60 time units to the hour, production per hour is loads * 60 / simulated time: 50 loads
    // in 300 minutes would be 10 an hour.
    settings.timeUnitsPerHour = 60.0;
}

// The earthmoving run as the window makes it (series recorded), ready for its report.
struct RunFixture : WindowFixture
{
    // Returns false when the model does not load, when loading leaves a message, or when no
    // replication was made. Tests wrap it in QVERIFY, since everything they read afterwards comes
    // from this run.
    bool run(const QString &extraCode = {})
    {
        QString error;
        if (!window->loadModelQuietly(kEarthmoving, error) || !error.isEmpty())
            return false;
        plan(*window);
        // Extra model code is queued before the run starts, so that it takes effect in it:
        // "MULTISIM 4;" gives four replications.
        if (!extraCode.isEmpty())
            window->pendingRemoteLines() << extraCode;
        // Recording is switched on just for this run. Switching it off afterwards keeps what was
        // recorded, and the tests read it from GetRunRecord().
        window->GetRunRecord().SetEnabled(true);
        window->runSimulation();
        window->GetRunRecord().SetEnabled(false);
        return GetReplicationCount(*window) > 0;
    }
};

// Gives the first series with the name, or null when there is none or when it is not a line.
// Callers must check the pointer before use.
QLineSeries *lineNamed(QChart *chart, const QString &name)
{
    for (QAbstractSeries *series : chart->series())
        if (series->name() == name)
            return qobject_cast<QLineSeries *>(series);
    return nullptr;
}

// Charts here may have two vertical axes, so an axis is found by the side it stands on. An axis
// that does not hold plain values also gives null.
QValueAxis *axisAt(QChart *chart, Qt::Alignment alignment)
{
    const QList<QAbstractAxis *> axes = chart->axes(Qt::Horizontal | Qt::Vertical);
    for (QAbstractAxis *axis : axes)
        if (axis->alignment() == alignment)
            return qobject_cast<QValueAxis *>(axis);
    return nullptr;
}

// An experiment of three truck counts made by hand from one run's row: each scenario's loads
// scale with its trucks, two replications apart by one load.
tExperimentResults fleetOf(cNetwork &network)
{
    // At least one replication must have been made, because the first row is the pattern for all
    // six rows of the experiment.
    const tReplications run = GetReplications(network);
    tExperimentResults results;
    results.parameters = {"Trucks"};
    results.columns = run.columns;
    // The column is found by name, as its place depends on the model. It has to exist, since the
    // index is used below to overwrite the loads.
    const auto loads = std::find(run.columns.begin(), run.columns.end(), "Load.TotInst");
    const std::size_t column = std::size_t(loads - run.columns.begin());
    for (int s = 0; s < 3; ++s) {
        // The scenarios have 2, 4 and 6 trucks.
        const double trucks = 2.0 * (s + 1);
        results.scenarios.push_back({trucks});
        for (int k = 1; k <= 2; ++k) {
            tExperimentRow row{s, k, k, run.rows.front(), {{"Loader", 1}, {"Truck", trucks}}};
            // Gives loads of 21 and 22 for 2 trucks, 41 and 42 for 4, and 61 and 62 for 6. The
            // means 21.5, 41.5 and 61.5 are what the experiment's test expects. All other columns,
            // the simulated time among them, stay equal in every row.
            row.values[column] = 10.0 * trucks + k;
            results.rows.push_back(row);
        }
    }
    // Has to come after the last row is added, as the statistics are worked out from the rows.
    results.Summarize();
    return results;
}

// Where the pictures of the window go when asked for (TALLYFLOW_REPORT_PICTURES=folder).
void savePicture(QWidget &window, const QString &name)
{
    // Without the variable the folder is empty and nothing is written, so an ordinary test run
    // leaves no pictures.
    const QString folder = qEnvironmentVariable("TALLYFLOW_REPORT_PICTURES");
    if (!folder.isEmpty())
        window.grab().save(folder + "/report-" + name + ".png");
}

} // namespace

// Qt Test calls the private slots in the order they are declared, with initTestCase() first. Each
// test builds its own fixture, so no model or run carries over from one to the next.
class tst_Report : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void seriesChartsAreStepsOfTheRecord();
    void busyIdleBarsAreTheShares();
    void experimentChartHasIntervalsAndACostAxis();
    void picturesAsPngAndSvg();
    void reportOfARun();
    void reportAsPdf();
    void chartsWindowShowsEachKind();
    void chartsWindowOfAnExperiment();
    void windowActions();
    void productionDialogIsAnUndoableEdit();
    void fleetExampleWritesBackByteForByte();
    void reportCommandAgreesWithTheExperiment();
    void reportCommandRefusesBadInput_data();
    void reportCommandRefusesBadInput();
};

void tst_Report::seriesChartsAreStepsOfTheRecord()
{
    RunFixture f;
    QVERIFY(f.run());
    const cRunRecord &record = f.window->GetRunRecord();
    QCOMPARE(cCharts::Names(record, cCharts::eSeries::QueueContent),
             QStringList({"Dumped", "LoaderIdle", "SoilPile", "TrkWait"}));

    // The caller owns the chart it gets, hence the unique_ptr. A name that is not in the record is
    // passed over: two names are asked for and one series comes back.
    std::unique_ptr<QChart> chart(
        cCharts::Series(record, cCharts::eSeries::QueueContent, {"TrkWait", "NoSuchQueue"}));
    QCOMPARE(chart->series().size(), 1);
    QLineSeries *line = lineNamed(chart.get(), "TrkWait");
    QVERIFY(line);
    // Each change point holds until the next: the line goes across, then up or down.
    const std::vector<tSeriesPoint> &points = record.Queues().at("TrkWait").Points();
    QVERIFY(points.size() > 10);
    // The first change point gives one vertex and each later one gives two, a corner and an end:
    // 11 change points make 21 vertices.
    QCOMPARE(line->count(), int(2 * points.size() - 1));
    for (std::size_t i = 1; i < points.size(); ++i) {
        // The odd vertex ends the level stretch, at the new time but still with the old value; the
        // even one then moves to the new value at the same time. A straight slope between change
        // points would fail here.
        QCOMPARE(line->at(int(2 * i - 1)), QPointF(points[i].time, points[i - 1].value));
        QCOMPARE(line->at(int(2 * i)), QPointF(points[i].time, points[i].value));
    }
    QValueAxis *time = axisAt(chart.get(), Qt::AlignBottom);
    // The axis must span the whole run, from zero to its end, and not just the stretch in which
    // the queue changed.
    QVERIFY(time && time->min() <= 0.0 && time->max() >= record.EndTime());

    // Every activity when none is chosen; the cumulative ends rise to the total instances.
    std::unique_ptr<QChart> ends(cCharts::Series(record, cCharts::eSeries::CumulativeEnds, {}));
    QCOMPARE(ends->series().size(), 4);
    QLineSeries *loads = lineNamed(ends.get(), "Load");
    QVERIFY(loads);
    QCOMPARE(loads->at(loads->count() - 1).y(), 50.0); // 400 soil, 8 a load
}

void tst_Report::busyIdleBarsAreTheShares()
{
    // Figures made by hand, each a name, a mean and a half width, so that the expected bars are
    // exact and no run is needed.
    tProductivitySummary summary;
    summary.figures = {{"Loader.Busy", 0.9, 0.01},
                       {"Loader.Idle", 0.1, 0.01},
                       {"Truck.Busy", 0.625, 0.02},
                       {"Truck.Idle", 0.375, 0.02}};
    std::unique_ptr<QChart> chart(cCharts::BusyIdle(summary, {"Loader", "Truck"}));
    // value(0) gives null for a chart without series, so the check below fails in an orderly way
    // instead of reading past the end.
    auto *bars = qobject_cast<QStackedBarSeries *>(chart->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->count(), 2);
    QCOMPARE(bars->barSets()[0]->label(), QString("Busy"));
    // Shares are drawn as percent. The set says busy or idle and the index says which equipment,
    // in the order passed in: 0 is the loader, 1 the truck, so 0.625 becomes 62.5.
    QCOMPARE(bars->barSets()[0]->at(0), 90.0);
    QCOMPARE(bars->barSets()[0]->at(1), 62.5);
    QCOMPARE(bars->barSets()[1]->at(1), 37.5);
}

void tst_Report::experimentChartHasIntervalsAndACostAxis()
{
    // Each point holds the parameter, the value with its half width, then the unit cost with its
    // half width: the first is 10 ± 0.5 at a cost of 30 ± 1 for 2 trucks.
    const std::vector<tExperimentPoint> points{
        {2, 10.0, 0.5, 30.0, 1.0}, {4, 18.0, 0.75, 22.0, 0.5}, {6, 20.0, 1.0, 25.0, 2.0}};
    std::unique_ptr<QChart> chart(cCharts::Experiment(points, "Trucks", "Production per hour"));
    QValueAxis *x = axisAt(chart.get(), Qt::AlignBottom);
    QValueAxis *left = axisAt(chart.get(), Qt::AlignLeft);
    QValueAxis *right = axisAt(chart.get(), Qt::AlignRight);
    QVERIFY(x && left && right);
    // Strict on both sides, so that the first and last points do not sit on the edge of the plot.
    QVERIFY(x->min() < 2 && x->max() > 6);
    QVERIFY(left->max() >= 21.0);  // the top of the last interval
    // The highest cost is the first point's, 30 + 1; the last point only reaches 25 + 2 = 27.
    QVERIFY(right->max() >= 31.0); // unit cost, on its own axis

    QLineSeries *values = lineNamed(chart.get(), "Production per hour");
    QLineSeries *costs = lineNamed(chart.get(), "Unit cost");
    QVERIFY(values && costs);
    QCOMPARE(values->count(), 3);
    QCOMPARE(values->at(1), QPointF(4, 18.0));
    // Cost and production have different units, so the cost line must be scaled by the right axis
    // and not share the left one.
    QVERIFY(costs->attachedAxes().contains(right));
    // Each point's 95% interval is a vertical bar from mean - h to mean + h.
    int intervals = 0;
    for (QAbstractSeries *series : chart->series()) {
        auto *line = qobject_cast<QLineSeries *>(series);
        // The interval bars are told apart by their form: no name, two vertices, and the left
        // axis. The axis test leaves out any bars drawn for the cost.
        if (!line || !line->name().isEmpty() || line->count() != 2 ||
            !line->attachedAxes().contains(left))
            continue;
        QCOMPARE(line->at(0).x(), line->at(1).x());
        const auto p = std::find_if(points.begin(), points.end(), [&](const tExperimentPoint &p) {
            return p.x == line->at(0).x();
        });
        QVERIFY(p != points.end());
        // For 4 trucks the bar runs from 18 - 0.75 = 17.25 to 18 + 0.75 = 18.75.
        QCOMPARE(line->at(0).y(), p->value - p->halfWidth);
        QCOMPARE(line->at(1).y(), p->value + p->halfWidth);
        ++intervals;
    }
    // Without this count the loop would pass on a chart that has no interval bars at all.
    QCOMPARE(intervals, 3);
}

void tst_Report::picturesAsPngAndSvg()
{
    const std::vector<tExperimentPoint> points{{2, 10.0, 0.5, 30.0, 1.0},
                                               {4, 18.0, 0.5, 22.0, 1.0}};
    // Each conversion gets a chart of its own. Decoding the bytes again shows that they are a real
    // PNG of the size asked for, not just that something was returned.
    const QByteArray png = cCharts::ToPng(cCharts::Experiment(points, "Trucks", "Loads"), 640, 320);
    QImage image;
    QVERIFY(image.loadFromData(png, "PNG"));
    QCOMPARE(image.width(), 640);
    QCOMPARE(image.height(), 320);
    const QString svg = QString::fromUtf8(
        cCharts::ToSvg(cCharts::Experiment(points, "Trucks", "Loads"), 640, 320, "Fleet"));
    QVERIFY(svg.contains("<svg"));
    QVERIFY(svg.contains("viewBox=\"0 0 640 320\""));
    QVERIFY(svg.contains("Trucks")); // the axis title is drawn as text, not as a picture
}

void tst_Report::reportOfARun()
{
    RunFixture f;
    QVERIFY(f.run());
    const tPlannerReport report = tPlannerReport::FromRun(*f.window, "earthmoving");
    // Both have cost rates from plan(), and they come in alphabetical order.
    QCOMPARE(report.equipment, std::vector<std::string>({"Loader", "Truck"}));
    // The content chart shows the equipment's queues, not the soil pile's thousands.
    QCOMPARE(report.chartedQueues, QStringList({"LoaderIdle", "TrkWait"}));
    {
        // Charts() returns plain pointers that the test takes over, so they are put in unique_ptrs
        // and freed at the end of this block.
        std::vector<std::unique_ptr<QChart>> charts;
        for (QChart *chart : report.Charts())
            charts.emplace_back(chart);
        QStringList shown;
        for (const auto &chart : charts)
            if (chart->title().startsWith("Queue content"))
                for (QAbstractSeries *series : chart->series())
                    shown << series->name();
        QCOMPARE(shown, report.chartedQueues);
    }
    QCOMPARE(report.scenarios.size(), std::size_t(1));
    const tProductivitySummary &summary = report.scenarios[0].summary;
    QCOMPARE(summary.replications, 1);
    const tFigureSummary *perHour = summary.Find("ProductionPerHour");
    QVERIFY(perHour && perHour->mean > 0);
    QVERIFY(std::isnan(perHour->halfWidth)); // one replication: no interval

    const QString html = report.Html();
    if (const QString folder = qEnvironmentVariable("TALLYFLOW_REPORT_PICTURES");
        !folder.isEmpty()) {
        QFile out(folder + "/report-run.html");
        if (out.open(QIODevice::WriteOnly))
            out.write(html.toUtf8());
    }
    // One file: nothing is fetched from elsewhere.
    QVERIFY(!html.contains("<script"));
    QVERIFY(!html.contains("<link"));
    // No src attribute means that the pictures are part of the page itself, as the inline svg
    // elements counted below.
    QVERIFY(!html.contains("src="));
    // Busy and idle, queue content, instances in progress, cumulative ends.
    QCOMPARE(html.count("<svg"), 4);
    // The table shows two decimals, so the expected cell is made with the same format from the
    // unrounded mean.
    QVERIFY(html.contains("<td>" + QString::number(perHour->mean, 'f', 2) + "</td>"));
    // Names from the model are escaped in the page, so the expected text has to be escaped too.
    QVERIFY(html.contains(QString::fromStdString(summary.bottleneck).toHtmlEscaped()));
    QVERIFY(html.contains(
        "<th>" + QString::fromStdString(cResultsTables::QueueHeaders().front()).toHtmlEscaped() +
        "</th>"));
    QVERIFY(html.contains("<td>TrkWait</td>"));

    // A multiple run gives intervals and the statistics table.
    RunFixture multiple;
    QVERIFY(multiple.run("MULTISIM 4;"));
    const tPlannerReport four = tPlannerReport::FromRun(*multiple.window, "earthmoving");
    QCOMPARE(four.scenarios[0].summary.replications, 4);
    QVERIFY(four.statistics.has_value());
    // One replication has no spread and gives NaN; with four there is a spread, so the half width
    // must be a finite number.
    QVERIFY(std::isfinite(four.scenarios[0].summary.Find("ProductionPerHour")->halfWidth));
    QVERIFY(four.Html().contains("Statistics over the replications"));
}

void tst_Report::reportAsPdf()
{
    RunFixture f;
    QVERIFY(f.run());
    const tPlannerReport report = tPlannerReport::FromRun(*f.window, "earthmoving");
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    QString error;
    QVERIFY2(report.WritePdf(path, error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The fixed start of every PDF file; a size check alone would also accept other content.
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(file.size() > 10000); // the charts are in it

    // A folder that does not exist: an error, and no file.
    const QString nowhere = dir.filePath("missing/report.pdf");
    QVERIFY(!report.WritePdf(nowhere, error));
    // The message begins with the path, so that the user sees which file could not be written.
    QVERIFY(error.startsWith(nowhere));
    QVERIFY(!QFile::exists(nowhere));
}

void tst_Report::chartsWindowShowsEachKind()
{
    RunFixture f;
    QVERIFY(f.run());
    // Declared after the fixture, so it is destroyed before the main window it was given.
    cChartsWindow window(f.window.get(), tPlannerReport::FromRun(*f.window, "earthmoving"));
    window.resize(1100, 650);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    using eKind = cChartsWindow::eKind;
    QCOMPARE(window.kinds(), std::vector<eKind>({eKind::QueueContent, eKind::InProgress,
                                                 eKind::CumulativeProduction, eKind::BusyIdle}));
    // Qt Charts' zoom convention: a rubber band in, right-click out.
    QCOMPARE(window.view()->rubberBand(), QChartView::RectangleRubberBand);

    // The queues of the equipment (the loader and the trucks) at first; ticking another adds
    // its line, unticking takes one away.
    QCOMPARE(window.chart()->series().size(), 2);
    QVERIFY(lineNamed(window.chart(), "LoaderIdle") && lineNamed(window.chart(), "TrkWait"));
    // The list is sorted by name: Dumped, LoaderIdle, SoilPile, TrkWait, which puts SoilPile at
    // index 2.
    window.namesList()->item(2)->setCheckState(Qt::Checked); // SoilPile
    QCOMPARE(window.chart()->series().size(), 3);
    window.namesList()->item(2)->setCheckState(Qt::Unchecked);
    QCOMPARE(window.chart()->series().size(), 2);
    QVERIFY(!lineNamed(window.chart(), "SoilPile"));
    // Looked up only after the last tick, because a pointer taken earlier might belong to a line
    // that has been replaced.
    QLineSeries *trucks = lineNamed(window.chart(), "TrkWait");
    // The signal is emitted by hand in place of a mouse. The text must come from the point that is
    // passed in, which need not lie on the recorded line.
    emit trucks->hovered(QPointF(12.5, 3), true);
    QCOMPARE(window.hoverText(), QString("TrkWait: 3 at 12.5"));
    savePicture(window, "charts-queue-content");

    window.showKind(eKind::InProgress);
    // One line for each of the model's activities: Dump, Haul, Load and Return.
    QCOMPARE(window.chart()->series().size(), 4);
    savePicture(window, "charts-in-progress");

    // Cumulative production starts with the production activity alone.
    window.showKind(eKind::CumulativeProduction);
    QCOMPARE(window.chart()->series().size(), 1);
    QVERIFY(lineNamed(window.chart(), "Load"));
    savePicture(window, "charts-cumulative-production");

    window.showKind(eKind::BusyIdle);
    // Busy and idle bars cover all the equipment, so there are no names to tick.
    QVERIFY(window.namesList()->isHidden());
    auto *bars = qobject_cast<QStackedBarSeries *>(window.chart()->series().value(0));
    QVERIFY(bars);
    // Index 1 is the second bar, the truck, and set 0 is its busy part, so the hover text must
    // combine the two.
    emit bars->hovered(true, 1, bars->barSets()[0]);
    QCOMPARE(window.hoverText(),
             QString("Truck Busy: %1%").arg(bars->barSets()[0]->at(1), 0, 'f', 1));
    savePicture(window, "charts-busy-idle");

    // Saved as shown, zoomed in.
    window.chart()->zoom(2.0);
    QTemporaryDir dir;
    QVERIFY(window.savePngTo(dir.filePath("chart.png")));
    QImage png(dir.filePath("chart.png"));
    // The picture keeps the size of the view on screen and not a fixed size.
    QCOMPARE(png.size(), window.view()->size());
    QVERIFY(window.saveSvgTo(dir.filePath("chart.svg")));
    QFile svg(dir.filePath("chart.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("<svg"));
    // An empty path is what a cancelled file dialog returns.
    QVERIFY(!window.savePngTo(QString())); // a cancelled dialog writes nothing
}

void tst_Report::chartsWindowOfAnExperiment()
{
    RunFixture f;
    QVERIFY(f.run());
    // The run is needed first: its row is the pattern for the experiment, and its record is sent
    // along further down.
    const tExperimentResults results = fleetOf(*f.window);
    const tPlannerReport report = tPlannerReport::FromExperiment(*f.window, results, "fleet", "7");
    QCOMPARE(report.scenarios.size(), std::size_t(3));
    QCOMPARE(report.scenarios[1].label, QString("Trucks = 4"));
    // Units come from each row: 4 trucks and a loader at 85 and 120 an hour.
    QCOMPARE(report.scenarios[1].summary.Find("TotalCostPerHour")->mean, 4 * 85.0 + 120.0);
    // Production per hour per replication, with its interval: t(0.975, 1) = 12.7062.
    const double simTime = results.rows.front().values.front();
    const double perLoad = 60.0 / simTime;
    const tFigureSummary *perHour = report.scenarios[2].summary.Find("ProductionPerHour");
    // The third scenario has 6 trucks and loads of 61 and 62, so the mean is 61.5 loads.
    QVERIFY(qFuzzyCompare(perHour->mean, 61.5 * perLoad));
    // The standard deviation of 61 and 62 is 0.7071; divided by the root of 2 it is 0.5, and times
    // t that is the half width in loads. The tolerance is scaled by perLoad, like the figure
    // itself.
    QVERIFY(std::abs(perHour->halfWidth - 12.7062047 * perLoad / 2.0) < 1e-6 * perLoad);

    cChartsWindow window(f.window.get(), report);
    window.resize(1100, 650);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    using eKind = cChartsWindow::eKind;
    // These results carry no recorded series, so the kinds that draw something over time are not
    // offered.
    QCOMPARE(window.kinds(), std::vector<eKind>({eKind::Experiment, eKind::BusyIdle}));
    QCOMPARE(window.kind(), eKind::Experiment); // shown first
    QVERIFY(window.parameterBox()->isHidden()); // one parameter: nothing to choose
    QCOMPARE(window.figureBox()->currentText(), QString("Production per hour"));
    QLineSeries *line = lineNamed(window.chart(), "Production per hour");
    QVERIFY(line);
    QCOMPARE(line->count(), 3);
    QCOMPARE(line->at(0).x(), 2.0);
    QVERIFY(qFuzzyCompare(line->at(2).y(), perHour->mean));
    QVERIFY(lineNamed(window.chart(), "Unit cost"));
    savePicture(window, "charts-experiment");

    // Any result column against the parameter: the experiment's own statistics.
    // Productivity figures read as words; a results column as its name.
    const QStringList labels = {tPlannerReport::FigureLabel("UnitCost"),
                                tPlannerReport::FigureLabel("Truck.Busy"),
                                tPlannerReport::FigureLabel("Truck.CostPerHour"),
                                tPlannerReport::FigureLabel("Load.TotInst")};
    QCOMPARE(labels,
             QStringList({"Unit cost", "Truck busy share", "Truck cost per hour", "Load.TotInst"}));
    window.figureBox()->setCurrentText("Load.TotInst");
    // Choosing another figure changes the chart, so the line has to be looked up again; the
    // earlier pointer is not used any more.
    line = lineNamed(window.chart(), "Load.TotInst");
    QVERIFY(line);
    // The mean of the 41 and 42 loads that fleetOf() gives to 4 trucks.
    QCOMPARE(line->at(1), QPointF(4, 41.5));

    const QString html = report.Html();
    QCOMPARE(html.count("<svg"), 2); // the fleet chart and the busy and idle bars
    QVERIFY(html.contains("Statistics over the replications"));
    QVERIFY(html.contains("seed 7"));

    // With the series the workers send, as they travel: the charted scenario's, named.
    tExperimentResults recorded = results;
    const cRunRecord &run = f.window->GetRunRecord();
    QVERIFY(!run.Queues().empty());
    // Every scenario gets the same record, so the comparison below holds whichever scenario the
    // report picks for its charts.
    for (std::size_t s = 0; s < recorded.scenarios.size(); ++s)
        recorded.records.push_back(
            cExperimentWorker::RecordFromJson(cExperimentWorker::RecordJson(run)));
    const tPlannerReport withSeries =
        tPlannerReport::FromExperiment(*f.window, recorded, "fleet", "7");
    QCOMPARE(withSeries.record.EndTime(), run.EndTime());
    for (const auto &[name, series] : run.Queues()) {
        const std::vector<tSeriesPoint> &back = withSeries.record.Queues().at(name).Points();
        QCOMPARE(back.size(), series.Points().size());
        for (std::size_t i = 0; i < back.size(); ++i)
            QVERIFY(back[i].time == series.Points()[i].time &&
                    back[i].value == series.Points()[i].value);
    }
    QCOMPARE(withSeries.recordLabel,
             "replication 1, " + withSeries.scenarios[withSeries.ChartedScenario()].label);
    cChartsWindow seriesWindow(f.window.get(), withSeries);
    QCOMPARE(seriesWindow.kinds(),
             std::vector<eKind>({eKind::Experiment, eKind::QueueContent, eKind::InProgress,
                                 eKind::CumulativeProduction, eKind::BusyIdle}));
    seriesWindow.resize(1100, 650);
    seriesWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&seriesWindow));
    seriesWindow.showKind(eKind::InProgress);
    QVERIFY(seriesWindow.chart()->title().endsWith("(" + withSeries.recordLabel + ")"));
    savePicture(seriesWindow, "charts-experiment-series");
    const QString seriesHtml = withSeries.Html();
    // The two pictures from before, and one each for queue content, instances in progress and
    // cumulative ends.
    QCOMPARE(seriesHtml.count("<svg"), 5);
    QVERIFY(seriesHtml.contains("Queue content (" + withSeries.recordLabel + ")"));
}

void tst_Report::windowActions()
{
    RunFixture f;
    auto *charts = f.window->findChild<QAction *>("chartsAction");
    auto *report = f.window->findChild<QAction *>("reportAction");
    QVERIFY(charts && report);
    QCOMPARE(charts->text(), QString("&Charts…"));
    {
        // Nothing run yet: a word instead of an empty window.
        ModalAnswerer answer;
        charts->trigger();
        QCOMPARE(answer.count(), 1);
        QVERIFY(answer.text().startsWith("Run the model or an experiment first"));
    }
    QString error;
    QVERIFY(f.window->loadModelQuietly(kEarthmoving, error));
    // Between the load and the run: the load brings its own planner settings, and the report needs
    // these.
    plan(*f.window);
    f.window->startRun();
    // Checked first, because the next line reads through it.
    QVERIFY(f.window->lastReport());
    QVERIFY(f.window->lastReport()->results.has_value());
    // The results window of the run offers the charts and the report of that run.
    QVERIFY(f.window->findChild<QPushButton *>("chartsButton"));
    QVERIFY(f.window->findChild<QPushButton *>("reportButton"));
    QTemporaryDir dir;
    QVERIFY2(f.window->exportReportTo(dir.filePath("r.html"), error), qPrintable(error));
    QFile html(dir.filePath("r.html"));
    QVERIFY(html.open(QIODevice::ReadOnly));
    // The title takes the model's name from its file, earthmoving.tfnet, without the ending.
    QVERIFY(html.readAll().contains("Productivity report: earthmoving"));
    QVERIFY(!f.window->exportReportTo(dir.filePath("no/r.html"), error));
    QVERIFY(!QFile::exists(dir.filePath("no/r.html")));

    // Another model: the figures of the last one are gone.
    QVERIFY(f.window->loadModelQuietly(kEarthmoving, error));
    QVERIFY(!f.window->lastReport());
}

void tst_Report::productionDialogIsAnUndoableEdit()
{
    WindowFixture f;
    tfApp &w = *f.window;
    QString error;
    QVERIFY(w.loadModelQuietly(kEarthmoving, error));
    QVERIFY(w.PlannerSettings().IsEmpty());
    // Later checks count from this number, so they do not depend on what the load itself may put
    // on the stack.
    const int edits = w.undoStack()->count();

    cProductionDialog *dialog = w.showProductionDialog();
    // The model code's results and the model's activities are offered.
    dialog->kindBox()->setCurrentIndex(1);
    QCOMPARE(dialog->nameBox()->itemText(0), QString("Loads"));
    dialog->kindBox()->setCurrentIndex(2);
    QStringList activities;
    for (int i = 0; i < dialog->nameBox()->count(); ++i)
        activities << dialog->nameBox()->itemText(i);
    QCOMPARE(activities, QStringList({"Dump", "Haul", "Load", "Return"}));
    dialog->nameBox()->setCurrentText("Load");
    dialog->unitField()->setText("truck load");
    dialog->perHourField()->setValue(60);
    // Nothing reaches the model until the dialog is accepted.
    dialog->accept();

    const tPlannerSettings &settings = w.PlannerSettings();
    QCOMPARE(settings.production, tPlannerSettings::eProduction::Activity);
    QCOMPARE(settings.productionName, std::string("Load"));
    QCOMPARE(settings.unitName, std::string("truck load"));
    QCOMPARE(settings.timeUnitsPerHour, 60.0);
    // Kind, name, unit and time scale were all changed, but they make one edit, so a single undo
    // takes them all back.
    QCOMPARE(w.undoStack()->count(), edits + 1);
    QCOMPARE(w.undoStack()->undoText(), QString("Set the production"));
    // Saved in its record (a word with a blank as the hex of its UTF-8).
    QTemporaryDir dir;
    QVERIFY(w.saveModelTo(dir.filePath("m.tfnet")));
    QFile file(dir.filePath("m.tfnet"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("PRODUCTION ACTIVITY Load %747275636b206c6f6164 60;"));

    w.undoStack()->undo();
    QVERIFY(w.PlannerSettings().IsEmpty());
    w.undoStack()->redo();
    QCOMPARE(w.PlannerSettings().unitName, std::string("truck load"));

    // Back to none: nothing left for the file to hold, and an unchanged dialog is no edit.
    dialog = w.showProductionDialog();
    dialog->kindBox()->setCurrentIndex(0);
    dialog->accept();
    QVERIFY(w.PlannerSettings().IsEmpty());
    dialog = w.showProductionDialog();
    dialog->accept();
    // Two edits in all: setting the production and clearing it. Undo and redo only move within the
    // stack, and the last accept changed nothing, so neither adds to the count.
    QCOMPARE(w.undoStack()->count(), edits + 2);
}

void tst_Report::fleetExampleWritesBackByteForByte()
{
    WindowFixture f;
    QString error;
    QVERIFY2(f.window->loadModelQuietly(kFleet, error), qPrintable(error));
    const tPlannerSettings &settings = f.window->PlannerSettings();
    // The settings must have come from the file itself, as plan() is not called here. If they were
    // lost on loading, the copy written below could not match.
    QCOMPARE(settings.FindCost("Truck")->perHour, 85.0);
    QCOMPARE(settings.productionName, std::string("Load"));
    QTemporaryDir dir;
    QVERIFY(f.window->saveModelTo(dir.filePath("fleet.tfnet")));
    QCOMPARE(readFile(dir.filePath("fleet.tfnet")), readFile(kFleet));
}

void tst_Report::reportCommandAgreesWithTheExperiment()
{
    QTemporaryDir dir;
    // Both commands get the same list, so any difference comes from the command and not from its
    // input. Two truck counts with four replications each make eight runs.
    const QStringList experiment{kFleet,   "--reps",     "4",      "--seed", "11",
                                 "--vary", "Trucks=2,7", "--jobs", "2"};
    const tOutcome plain = runProgram(QStringList{"experiment"} << experiment);
    QCOMPARE(plain.code, 0);
    const tOutcome report =
        runProgram(QStringList{"report"} << experiment << "-o" << dir.filePath("r.html") << "--out"
                                         << dir.filePath("csv"));
    QVERIFY2(report.code == 0, qPrintable(report.err));
    // The same experiment: the same summary, bit for bit.
    QCOMPARE(report.out, plain.out);

    const QString html = QString::fromUtf8(readFile(dir.filePath("r.html")));
    QVERIFY(html.contains("<svg"));
    // Every mean, spread and interval of the summary is in the report's statistics table.
    const QJsonObject summary = QJsonDocument::fromJson(plain.out).object();
    const QJsonArray scenarios = summary.value("scenarios").toArray();
    QCOMPARE(scenarios.size(), 2);
    for (const QJsonValue &scenario : scenarios) {
        // Whole numbers come out without decimals, so the cell holds 2 and not 2.00.
        const QString trucks = QString::number(scenario["values"]["Trucks"].toDouble(), 'g', 10);
        for (const QJsonValue &column : scenario["summary"].toArray()) {
            const QString name = column["column"].toString();
            // JSON has no NaN, so a missing figure arrives as null. Turning it back into NaN lets
            // the same Cell() function write it as it does for the report.
            const auto cell = [](const QJsonValue &v) {
                return v.isNull() ? cReplicationsTable::Cell(std::nan(""))
                                  : cReplicationsTable::Cell(v.toDouble());
            };
            // arg() fills the lowest numbers that are left, so the order of the calls matters: the
            // trucks and the name take %1 and %2, the count %3, and the three figures %4 to %6.
            const QString row =
                QString("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                        "<td>%6</td>")
                    .arg(trucks, name.toHtmlEscaped())
                    .arg(column["n"].toInt())
                    .arg(cell(column["mean"]), cell(column["sd"]), cell(column["ci95"]));
            QVERIFY2(html.contains(row), qPrintable(row));
        }
    }
    // Production per hour from the replication rows by hand: loads over hours of 60 minutes.
    const QStringList lines = QString::fromUtf8(readFile(dir.filePath("csv/replications.csv")))
                                  .split('\n', Qt::SkipEmptyParts);
    const QStringList header = lines.first().split(',');
    // Columns are found by their header, while the varied parameter is read from the first cell of
    // each row.
    const qsizetype loads = header.indexOf("Load.TotInst"), time = header.indexOf("SimTime");
    for (const QString &trucks : {QString("2"), QString("7")}) {
        std::vector<double> perHour;
        for (const QString &line : lines.mid(1)) {
            const QStringList cells = line.split(',');
            if (cells[0] == trucks)
                perHour.push_back(cells[loads].toDouble() * 60.0 / cells[time].toDouble());
        }
        // All four replications must have been found; a row lost in the parsing would otherwise
        // shift the mean unnoticed.
        QCOMPARE(perHour.size(), std::size_t(4));
        const tColumnSummary expected = SummarizeColumn("p", perHour);
        // The second cell is the number of replications. Mean and half width are rounded to two
        // decimals, as the report shows them.
        const QString cells = QString("<tr><td>%1</td><td>4</td><td>%2 &plusmn; %3</td>")
                                  .arg(trucks)
                                  .arg(expected.mean, 0, 'f', 2)
                                  .arg(expected.halfWidth, 0, 'f', 2);
        QVERIFY2(html.contains(cells), qPrintable(cells));
    }
}

void tst_Report::reportCommandRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // One path for all the rows that name a valid output, so that the test can check after each of
    // them that no report was written.
    const QString out = QDir::temp().filePath("tallyflow-report-never.html");
    // Code 2 stands for a command line that is wrong in itself, 1 for a failure while loading,
    // running or writing.
    QTest::newRow("no -o") << QStringList{kFleet, "--reps", "2"} << 2
                           << "tallyflow report: -o REPORT.html is required";
    QTest::newRow("-o without a name") << QStringList{kFleet, "--reps", "2", "-o"} << 2
                                       << "tallyflow report: -o needs a file name";
    QTest::newRow("unknown option") << QStringList{kFleet, "--reps", "2", "--fast", "-o", out} << 2
                                    << "tallyflow report: unknown option \"--fast\"";
    QTest::newRow("experiment's own error")
        << QStringList{kFleet, "-o", out} << 2 << "tallyflow report: --reps N is required";
    // The message is given only up to the colon, since the reason after it may differ between
    // systems.
    QTest::newRow("no such model") << QStringList{"/nonexistent/m.tfnet", "--reps", "2", "-o", out}
                                   << 1 << "tallyflow report: /nonexistent/m.tfnet: ";
    // The model asks for Trucks with GET, and neither --set nor --vary supplies it, so the command
    // line is accepted and the replication itself fails.
    QTest::newRow("a replication fails")
        << QStringList{kFleet, "--reps", "2", "--seed", "1", "-o", out} << 1
        << "GET(\"Trucks\") has no value: give it with --set or --vary.";
    // Trucks is set here, so the run can succeed and the missing folder is the one thing left to
    // go wrong.
    QTest::newRow("cannot write")
        << QStringList{kFleet, "--reps", "1", "--set", "Trucks=3", "-o", "/nonexistent/r.html"} << 1
        << "tallyflow report: /nonexistent/r.html: ";
}

void tst_Report::reportCommandRefusesBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const tOutcome outcome = runProgram(QStringList{"report"} << args);
    QCOMPARE(outcome.code, code);
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    // No summary may appear on standard output either, not even in the case where only the writing
    // of the report fails.
    QVERIFY(outcome.out.isEmpty());
    QVERIFY(!QFile::exists(QDir::temp().filePath("tallyflow-report-never.html")));
}

// The charts and windows are widgets, so the main function made here has to create a QApplication
// before any test runs.
QTEST_MAIN(tst_Report)
#include "tst_report.moc"
