// The planner's charts and report: the chart builders against the record and the figures they
// draw, their PNG and SVG pictures, and the report of a run as HTML and PDF.
#include "appTestSupport.h"
#include "app/cCharts.h"
#include "app/cPlannerReport.h"
#include "app/tfApp.h"
#include "language/cResults.h"

#include <QAbstractAxis>
#include <QBarSet>
#include <QChart>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <memory>

namespace {

const QString kEarthmoving = QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/earthmoving.tfnet");

// Earthmoving with cost rates: loads are the production, the model counts in minutes.
void plan(cNetwork &network)
{
    tPlannerSettings &settings = network.PlannerSettings();
    settings.typeCosts["Loader"] = {120.0, true};
    settings.typeCosts["Truck"] = {85.0, true};
    settings.production = tPlannerSettings::eProduction::Activity;
    settings.productionName = "Load";
    settings.unitName = "load";
    settings.timeUnitsPerHour = 60.0;
}

// The earthmoving run as the window makes it (series recorded), ready for its report.
struct RunFixture : WindowFixture
{
    bool run(const QString &extraCode = {})
    {
        QString error;
        if (!window->loadModelQuietly(kEarthmoving, error) || !error.isEmpty())
            return false;
        plan(*window);
        if (!extraCode.isEmpty())
            window->pendingRemoteLines() << extraCode;
        window->GetRunRecord().SetEnabled(true);
        window->runSimulation();
        window->GetRunRecord().SetEnabled(false);
        return GetReplicationCount(*window) > 0;
    }
};

QLineSeries *lineNamed(QChart *chart, const QString &name)
{
    for (QAbstractSeries *series : chart->series())
        if (series->name() == name)
            return qobject_cast<QLineSeries *>(series);
    return nullptr;
}

QValueAxis *axisAt(QChart *chart, Qt::Alignment alignment)
{
    const QList<QAbstractAxis *> axes = chart->axes(Qt::Horizontal | Qt::Vertical);
    for (QAbstractAxis *axis : axes)
        if (axis->alignment() == alignment)
            return qobject_cast<QValueAxis *>(axis);
    return nullptr;
}

} // namespace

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
};

void tst_Report::seriesChartsAreStepsOfTheRecord()
{
    RunFixture f;
    QVERIFY(f.run());
    const cRunRecord &record = f.window->GetRunRecord();
    QCOMPARE(cCharts::Names(record, cCharts::eSeries::QueueContent),
             QStringList({"Dumped", "LoaderIdle", "SoilPile", "TrkWait"}));

    std::unique_ptr<QChart> chart(
        cCharts::Series(record, cCharts::eSeries::QueueContent, {"TrkWait", "NoSuchQueue"}));
    QCOMPARE(chart->series().size(), 1);
    QLineSeries *line = lineNamed(chart.get(), "TrkWait");
    QVERIFY(line);
    // Each change point holds until the next: the line goes across, then up or down.
    const std::vector<tSeriesPoint> &points = record.Queues().at("TrkWait").Points();
    QVERIFY(points.size() > 10);
    QCOMPARE(line->count(), int(2 * points.size() - 1));
    for (std::size_t i = 1; i < points.size(); ++i) {
        QCOMPARE(line->at(int(2 * i - 1)), QPointF(points[i].time, points[i - 1].value));
        QCOMPARE(line->at(int(2 * i)), QPointF(points[i].time, points[i].value));
    }
    QValueAxis *time = axisAt(chart.get(), Qt::AlignBottom);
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
    tProductivitySummary summary;
    summary.figures = {{"Loader.Busy", 0.9, 0.01},
                       {"Loader.Idle", 0.1, 0.01},
                       {"Truck.Busy", 0.625, 0.02},
                       {"Truck.Idle", 0.375, 0.02}};
    std::unique_ptr<QChart> chart(cCharts::BusyIdle(summary, {"Loader", "Truck"}));
    auto *bars = qobject_cast<QStackedBarSeries *>(chart->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->count(), 2);
    QCOMPARE(bars->barSets()[0]->label(), QString("Busy"));
    QCOMPARE(bars->barSets()[0]->at(0), 90.0);
    QCOMPARE(bars->barSets()[0]->at(1), 62.5);
    QCOMPARE(bars->barSets()[1]->at(1), 37.5);
}

void tst_Report::experimentChartHasIntervalsAndACostAxis()
{
    const std::vector<tExperimentPoint> points{
        {2, 10.0, 0.5, 30.0, 1.0}, {4, 18.0, 0.75, 22.0, 0.5}, {6, 20.0, 1.0, 25.0, 2.0}};
    std::unique_ptr<QChart> chart(cCharts::Experiment(points, "Trucks", "Production per hour"));
    QValueAxis *x = axisAt(chart.get(), Qt::AlignBottom);
    QValueAxis *left = axisAt(chart.get(), Qt::AlignLeft);
    QValueAxis *right = axisAt(chart.get(), Qt::AlignRight);
    QVERIFY(x && left && right);
    QVERIFY(x->min() < 2 && x->max() > 6);
    QVERIFY(left->max() >= 21.0);  // the top of the last interval
    QVERIFY(right->max() >= 31.0); // unit cost, on its own axis

    QLineSeries *values = lineNamed(chart.get(), "Production per hour");
    QLineSeries *costs = lineNamed(chart.get(), "Unit cost");
    QVERIFY(values && costs);
    QCOMPARE(values->count(), 3);
    QCOMPARE(values->at(1), QPointF(4, 18.0));
    QVERIFY(costs->attachedAxes().contains(right));
    // Each point's 95% interval is a vertical bar from mean - h to mean + h.
    int intervals = 0;
    for (QAbstractSeries *series : chart->series()) {
        auto *line = qobject_cast<QLineSeries *>(series);
        if (!line || !line->name().isEmpty() || line->count() != 2 ||
            !line->attachedAxes().contains(left))
            continue;
        QCOMPARE(line->at(0).x(), line->at(1).x());
        const auto p = std::find_if(points.begin(), points.end(), [&](const tExperimentPoint &p) {
            return p.x == line->at(0).x();
        });
        QVERIFY(p != points.end());
        QCOMPARE(line->at(0).y(), p->value - p->halfWidth);
        QCOMPARE(line->at(1).y(), p->value + p->halfWidth);
        ++intervals;
    }
    QCOMPARE(intervals, 3);
}

void tst_Report::picturesAsPngAndSvg()
{
    const std::vector<tExperimentPoint> points{{2, 10.0, 0.5, 30.0, 1.0},
                                               {4, 18.0, 0.5, 22.0, 1.0}};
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
    QCOMPARE(report.equipment, std::vector<std::string>({"Loader", "Truck"}));
    QCOMPARE(report.scenarios.size(), std::size_t(1));
    const tProductivitySummary &summary = report.scenarios[0].summary;
    QCOMPARE(summary.replications, 1);
    const tFigureSummary *perHour = summary.Find("ProductionPerHour");
    QVERIFY(perHour && perHour->mean > 0);
    QVERIFY(std::isnan(perHour->halfWidth)); // one replication: no interval

    const QString html = report.Html();
    // One file: nothing is fetched from elsewhere.
    QVERIFY(!html.contains("<script"));
    QVERIFY(!html.contains("<link"));
    QVERIFY(!html.contains("src="));
    // Busy and idle, queue content, instances in progress, cumulative ends.
    QCOMPARE(html.count("<svg"), 4);
    QVERIFY(html.contains("<td>" + QString::number(perHour->mean, 'f', 2) + "</td>"));
    QVERIFY(html.contains(QString::fromStdString(summary.bottleneck).toHtmlEscaped()));
    QVERIFY(
        html.contains("<th>" + cResultsTables::QueueHeaders().first().toHtmlEscaped() + "</th>"));
    QVERIFY(html.contains("<td>TrkWait</td>"));

    // A multiple run gives intervals and the statistics table.
    RunFixture multiple;
    QVERIFY(multiple.run("MULTISIM 4;"));
    const tPlannerReport four = tPlannerReport::FromRun(*multiple.window, "earthmoving");
    QCOMPARE(four.scenarios[0].summary.replications, 4);
    QVERIFY(four.statistics.has_value());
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
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(file.size() > 10000); // the charts are in it

    // A folder that does not exist: an error, and no file.
    const QString nowhere = dir.filePath("missing/report.pdf");
    QVERIFY(!report.WritePdf(nowhere, error));
    QVERIFY(error.startsWith(nowhere));
    QVERIFY(!QFile::exists(nowhere));
}

QTEST_MAIN(tst_Report)
#include "tst_report.moc"
