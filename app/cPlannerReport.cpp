/*
 * Turns a finished run or experiment into a productivity report and writes it as HTML or PDF.
 * FromRun and FromExperiment reduce both cases to the same list of scenarios, with optional result
 * tables, statistics and one run record for the charts over time. The scenario that
 * ChartedScenario picks decides which record is kept and which equipment chart is drawn. Both
 * outputs share one body builder, which asks a callback for the markup of each chart: inline SVG
 * for the browser, PNG resources for paper. Text is escaped on its way into the markup, either by
 * the table builder or by the caller that fills raw cells.
 */
#include "app/cPlannerReport.h"

#include "app/cReplicationsTable.h"
#include "engine/cNetwork.h"
#include "language/cResults.h"

#include <QChart>
#include <QCoreApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace {

constexpr int kChartWidth = 760;
constexpr int kChartHeight = 380;
// On an A4 page at the writer's 96 dots per inch, inside its margins.
constexpr int kPdfChartWidth = 600;
constexpr int kPdfChartHeight = 300;

// Looks texts up under the fixed context name cPlannerReport, so translation catalogues must use
// that same name.
QString tr(const char *text)
{
    return QCoreApplication::translate("cPlannerReport", text);
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A value that is not finite becomes an HTML entity, so the result belongs in raw cells only:
// escaped once more, it would show as the literal characters of the entity.
QString number(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("&ndash;");
    return QString::number(value, 'f', decimals);
}

// A figure with its interval, when there is one.
QString figure(const tProductivitySummary &summary, const std::string &name, double scale = 1.0,
               int decimals = 2)
{
    const tFigureSummary *f = summary.Find(name);
    if (!f)
        return QStringLiteral("&ndash;");
    // The scale applies to the mean and the half-width alike: a busy share of 0.8 with half-width
    // 0.05, scale 100 and one decimal reads 80.0 ± 5.0.
    QString text = number(f->mean * scale, decimals);
    // A figure that is the same in every replication (a fleet's size, its cost) has none.
    if (std::isfinite(f->halfWidth) && std::isfinite(f->mean) && f->halfWidth != 0.0)
        text += QStringLiteral(" &plusmn; ") + number(f->halfWidth * scale, decimals);
    return text;
}

// Ten significant digits without trailing zeros: 3.0 reads 3, and a sum such as 0.1 + 0.2 reads
// 0.3 without its rounding noise.
QString parameterText(double value)
{
    return QString::number(value, 'g', 10);
}

// How the tables are laid out: a browser sizes them to their content; QTextDocument measures
// the content with the screen's fonts and prints with the page's, so that a table sized to it
// wraps its numbers. On paper every table takes the text's width.
enum class eMedium { Screen, Paper };

// Cells that hold markup already (entities) when raw, plain text otherwise.
QString table(const QStringList &headers, const std::vector<QStringList> &rows, bool raw,
              eMedium medium)
{
    // A table as wide as the replication statistics (ten columns) fits a page in a smaller type.
    constexpr qsizetype kWideTable = 8;
    // On paper, seven headers keep the normal type size and eight or more get the 7 point one. On
    // screen the count plays no part.
    QString html = medium == eMedium::Screen ? QStringLiteral("<table><tr>")
                   : headers.size() < kWideTable
                       ? QStringLiteral("<table width=\"100%\"><tr>")
                       : QStringLiteral("<table width=\"100%\" style=\"font-size:7pt\"><tr>");
    // The raw flag covers the headers as well as the cells, so a caller that passes true must have
    // escaped both.
    for (const QString &header : headers)
        html += QStringLiteral("<th>") + (raw ? header : escaped(header)) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const QStringList &row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>") + (raw ? cell : escaped(cell)) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

QStringList texts(const tCells &cells)
{
    QStringList list;
    for (const std::string &cell : cells)
        list << QString::fromStdString(cell);
    return list;
}

std::vector<QStringList> texts(const std::vector<tCells> &rows)
{
    std::vector<QStringList> list;
    for (const tCells &row : rows)
        list.push_back(texts(row));
    return list;
}

QString heading(int level, const QString &text)
{
    return QStringLiteral("<h%1>%2</h%1>\n").arg(level).arg(escaped(text));
}

// Gives a text such as "Trucks = 4, Loaders = 2". It stops at the shorter of the two lists and is
// empty without parameters, which the callers test to leave out the label and its punctuation.
QString scenarioLabel(const std::vector<std::string> &parameters, const std::vector<double> &values)
{
    QStringList parts;
    for (std::size_t p = 0; p < parameters.size() && p < values.size(); ++p)
        parts << QString::fromStdString(parameters[p]) + QStringLiteral(" = ") +
                     parameterText(values[p]);
    return parts.join(QStringLiteral(", "));
}

// Keeps the types that are marked as equipment and that the network has; a cost entry for a type
// the network does not know is passed over. The order is that of the cost settings, and the
// equipment table follows it.
std::vector<std::string> equipmentOf(const tPlannerSettings &settings, const cNetwork &network)
{
    std::vector<std::string> types;
    for (const auto &[type, cost] : settings.typeCosts)
        if (cost.equipment && network.FindResType(type))
            types.push_back(type);
    return types;
}

// The queues a chart of content over time shows at first: those that hold equipment, which is
// what a planner watches (a stock of material in the hundred thousands would flatten them);
// every queue when none does.
QStringList equipmentQueues(const std::vector<std::string> &equipment, const cNetwork &network)
{
    QStringList queues;
    for (const tProductivityModel::tQueue &queue : tProductivityModel::From(network).queues)
        if (std::find(equipment.begin(), equipment.end(), queue.type) != equipment.end())
            queues << QString::fromStdString(queue.name);
    return queues;
}

// The bottleneck class is the one the body gives its bottleneck lines. The first column is
// left-aligned for names, the others right-aligned for figures.
const char *kStyle = "body{font-family:sans-serif;margin:2em;color:#222;max-width:60em}"
                     "table{border-collapse:collapse;margin:0.5em 0 1.5em}"
                     "td,th{border:1px solid #bbb;padding:3px 8px;text-align:right}"
                     "th{background:#eee}td:first-child{text-align:left}"
                     "p.bottleneck{font-weight:bold}svg{display:block;margin:1em 0}";

} // namespace

// A run becomes a report with a single scenario that has no parameters and no label. The seed
// stays empty, which is how the body knows to leave out the sentence about the experiment.
tPlannerReport tPlannerReport::FromRun(cNetwork &network, const QString &modelName)
{
    tPlannerReport report;
    report.modelName = modelName;
    report.settings = network.PlannerSettings();
    report.equipment = equipmentOf(report.settings, network);
    report.chartedQueues = equipmentQueues(report.equipment, network);
    report.results = cResultsTables::Build(tResultsSource::FromNetwork(network));
    report.record = network.GetRunRecord();
    tReportScenario scenario;
    scenario.summary = ProductivityOfRun(network);
    report.scenarios.push_back(std::move(scenario));
    const tReplications replications = GetReplications(network);
    // A single replication has no spread to describe, so the statistics section needs at least two
    // rows.
    if (replications.rows.size() > 1)
        report.statistics = ExperimentFromReplications(replications);
    return report;
}

// Builds one report scenario for each scenario of the experiment. The results member is not
// filled, so the body prints no queue and activity tables here, and the statistics are always
// present.
tPlannerReport tPlannerReport::FromExperiment(const cNetwork &network,
                                              const tExperimentResults &results,
                                              const QString &modelName, const QString &seed)
{
    tPlannerReport report;
    report.modelName = modelName;
    report.seed = seed;
    report.settings = network.PlannerSettings();
    report.equipment = equipmentOf(report.settings, network);
    report.chartedQueues = equipmentQueues(report.equipment, network);
    for (const std::string &name : results.parameters)
        report.parameters << QString::fromStdString(name);
    // One summary is expected for each scenario, in the same order: the loop below pairs them by
    // index.
    const std::vector<tProductivitySummary> summaries =
        ProductivityOfExperiment(report.settings, tProductivityModel::From(network), results);
    for (std::size_t s = 0; s < results.scenarios.size(); ++s)
        report.scenarios.push_back({scenarioLabel(results.parameters, results.scenarios[s]),
                                    results.scenarios[s], summaries[s]});
    report.statistics = results;
    // The report keeps the charted scenario's series alone, not a second copy of every one.
    std::vector<cRunRecord> records = std::exchange(report.statistics->records, {});
    // The choice reads the report's own scenarios, so it must follow the loop that fills them. The
    // records are indexed by scenario, and there may be fewer of them or none, in which case the
    // report keeps an empty record and no label for it.
    const std::size_t charted = report.ChartedScenario();
    if (charted < records.size() && charted < report.scenarios.size()) {
        report.record = std::move(records[charted]);
        // Takes the replication number from the scenario's first row. With the scenario's label it
        // gives a text such as "replication 1, Trucks = 4", which later goes into the titles of
        // the charts over time.
        const auto first =
            std::find_if(results.rows.begin(), results.rows.end(),
                         [&](const tExperimentRow &row) { return row.scenario == int(charted); });
        QStringList label;
        if (first != results.rows.end())
            label << tr("replication %1").arg(first->replication);
        if (!report.scenarios[charted].label.isEmpty())
            label << report.scenarios[charted].label;
        report.recordLabel = label.join(QStringLiteral(", "));
    }
    return report;
}

// Picks the scenario with the lowest finite unit cost. Costs of 12.5, 9.8 and 9.8 give index 1,
// since the strict comparison keeps the first of equals. When no scenario has a usable cost the
// last one is taken, and an empty list gives 0, so a caller must check the index before using it.
std::size_t tPlannerReport::ChartedScenario() const
{
    std::size_t best = scenarios.empty() ? 0 : scenarios.size() - 1;
    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t s = 0; s < scenarios.size(); ++s) {
        const tFigureSummary *cost = scenarios[s].summary.Find("UnitCost");
        if (cost && std::isfinite(cost->mean) && cost->mean < lowest) {
            lowest = cost->mean;
            best = s;
        }
    }
    return best;
}

// Lists the names that Points can look up, in the order it searches: productivity figures first,
// then the columns of the statistics. The first scenario's figures stand for those of all
// scenarios.
QStringList tPlannerReport::PointFigures() const
{
    QStringList names;
    if (!scenarios.empty())
        for (const tFigureSummary &f : scenarios.front().summary.figures)
            names << QString::fromStdString(f.name);
    if (statistics)
        for (const std::string &column : statistics->columns)
            names << QString::fromStdString(column);
    return names;
}

// Turns a figure's key into a readable label and returns an unknown key unchanged. Both lists are
// translated at the first call and kept, so the translator must be installed before then.
QString tPlannerReport::FigureLabel(const QString &figure)
{
    static const QList<QPair<QString, QString>> whole{
        {QStringLiteral("Production"), tr("Production")},
        {QStringLiteral("ProductionPerHour"), tr("Production per hour")},
        {QStringLiteral("TotalCostPerHour"), tr("Total cost per hour")},
        {QStringLiteral("UnitCost"), tr("Unit cost")}};
    for (const auto &[key, label] : whole)
        if (figure == key)
            return label;
    // An equipment type's figures: "Truck.Busy" is the trucks' busy share.
    static const QList<QPair<QString, QString>> perType{
        {QStringLiteral(".Units"), tr("%1 units")},
        {QStringLiteral(".Busy"), tr("%1 busy share")},
        {QStringLiteral(".Idle"), tr("%1 idle share")},
        {QStringLiteral(".CostPerHour"), tr("%1 cost per hour")}};
    // The suffix must begin at the first dot of the key. "Truck.Busy" has its first dot at 5,
    // which is 10 characters less the 5 of ".Busy", and gives "Truck busy share"; "A.B.Busy" has
    // an earlier dot and is returned as it is.
    for (const auto &[suffix, label] : perType)
        if (figure.endsWith(suffix) &&
            figure.indexOf(QLatin1Char('.')) == figure.size() - suffix.size())
            return label.arg(figure.left(figure.size() - suffix.size()));
    return figure;
}

// Gives one point per scenario for a chart of the named figure against parameter p. Scenarios
// without a value for that parameter are skipped, so the result may be shorter than the scenario
// list or empty.
std::vector<tExperimentPoint> tPlannerReport::Points(std::size_t p, const std::string &name) const
{
    std::vector<tExperimentPoint> points;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t s = 0; s < scenarios.size(); ++s) {
        const tReportScenario &scenario = scenarios[s];
        if (p >= scenario.parameterValues.size())
            continue;
        // NaN marks what is missing: a scenario that lacks the figure or a unit cost still gets
        // its point, with the unknown parts left as NaN.
        tExperimentPoint point{scenario.parameterValues[p], kNaN, kNaN, kNaN, kNaN};
        // A productivity figure takes precedence over a statistics column of the same name. The
        // column summaries are indexed by scenario, like the report's own list.
        if (const tFigureSummary *f = scenario.summary.Find(name)) {
            point.value = f->mean;
            point.halfWidth = f->halfWidth;
        } else if (statistics && s < statistics->summaries.size()) {
            for (const tColumnSummary &c : statistics->summaries[s])
                if (c.name == name) {
                    point.value = c.mean;
                    point.halfWidth = c.halfWidth;
                }
        }
        if (const tFigureSummary *cost = scenario.summary.Find("UnitCost")) {
            point.unitCost = cost->mean;
            point.unitCostHalfWidth = cost->halfWidth;
        }
        points.push_back(point);
    }
    // Orders the points by x, since scenarios can come in any order. Being stable, the sort keeps
    // scenarios with an equal x, which differ in another parameter or not at all, in their
    // original order.
    std::stable_sort(
        points.begin(), points.end(),
        [](const tExperimentPoint &a, const tExperimentPoint &b) { return a.x < b.x; });
    return points;
}

// Builds new charts at each call, in the order the report shows them: the experiment, the busy and
// idle shares, then the series over time. Parts without data add no chart, so the list may be
// empty and a position does not identify a kind of chart.
std::vector<QChart *> tPlannerReport::Charts() const
{
    std::vector<QChart *> charts;
    if (HasExperimentChart())
        charts.push_back(cCharts::Experiment(Points(0, "ProductionPerHour"), parameters.front(),
                                             tr("Production per hour")));
    if (!equipment.empty() && !scenarios.empty()) {
        // The index is within range because the scenario list was just found not to be empty.
        const tReportScenario &charted = scenarios[ChartedScenario()];
        charts.push_back(cCharts::BusyIdle(charted.summary, equipment));
        if (!charted.label.isEmpty())
            charts.back()->setTitle(charts.back()->title() + QStringLiteral(" (") + charted.label +
                                    QLatin1Char(')'));
    }
    // Charts from this position on are drawn from the run record and get its label in their
    // titles. Those before it describe scenarios and must not be named after one replication.
    const std::size_t series = charts.size();
    if (!record.Queues().empty())
        charts.push_back(cCharts::Series(record, cCharts::eSeries::QueueContent, chartedQueues));
    if (!record.Activities().empty()) {
        charts.push_back(cCharts::Series(record, cCharts::eSeries::InProgress, {}));
        QStringList produced;
        // Only production counted by an activity names one to chart; otherwise the list of names
        // stays empty.
        if (settings.production == tPlannerSettings::eProduction::Activity)
            produced << QString::fromStdString(settings.productionName);
        charts.push_back(cCharts::Series(record, cCharts::eSeries::CumulativeEnds, produced));
    }
    for (std::size_t i = series; i < charts.size(); ++i)
        NameSeriesChart(charts[i]);
    return charts;
}

void tPlannerReport::NameSeriesChart(QChart *chart) const
{
    if (!recordLabel.isEmpty())
        chart->setTitle(chart->title() + QStringLiteral(" (") + recordLabel + QLatin1Char(')'));
}

namespace {

// The report's body; chart gives the markup of the i-th chart.
QString body(const tPlannerReport &report, eMedium medium,
             const std::function<QString(std::size_t)> &chart, std::size_t chartCount)
{
    // The unit is escaped once here and put into headers that were escaped before it. Escaping the
    // finished header instead would turn an ampersand in the unit into a doubled entity.
    const QString unit = escaped(QString::fromStdString(report.settings.unitName));
    QString html = heading(1, tr("Productivity report: ") + report.modelName);
    if (!report.seed.isEmpty())
        html += QStringLiteral("<p>") +
                escaped(tr("Experiment of %1 replications per scenario, seed %2.")
                            .arg(report.scenarios.empty()
                                     ? 0
                                     : report.scenarios.front().summary.replications)
                            .arg(report.seed)) +
                QStringLiteral("</p>\n");

    html += heading(2, tr("Production and cost"));
    if (report.settings.production == tPlannerSettings::eProduction::None)
        html += QStringLiteral("<p>") + escaped(tr("No production is chosen for this model.")) +
                QStringLiteral("</p>\n");
    QStringList headers;
    for (const QString &p : report.parameters)
        headers << escaped(p);
    // Saved before the production columns are added, because the equipment table starts with the
    // same parameter columns.
    const QStringList parameterHeaders = headers;
    headers << escaped(tr("Replications")) << escaped(tr("Production per hour (%1)")).arg(unit)
            << escaped(tr("Total cost per hour")) << escaped(tr("Unit cost (per %1)")).arg(unit);
    std::vector<QStringList> rows;
    for (const tReportScenario &s : report.scenarios) {
        QStringList row;
        for (double value : s.parameterValues)
            row << parameterText(value);
        row << QString::number(s.summary.replications) << figure(s.summary, "ProductionPerHour")
            << figure(s.summary, "TotalCostPerHour") << figure(s.summary, "UnitCost");
        rows.push_back(row);
    }
    // The cells hold entities from the figures, so the table is raw, and the parameter names in
    // its headers were escaped above.
    html += table(headers, rows, true, medium);

    if (!report.equipment.empty()) {
        html += heading(2, tr("Equipment"));
        QStringList head = parameterHeaders;
        head << escaped(tr("Type")) << escaped(tr("Units")) << escaped(tr("Busy (%)"))
             << escaped(tr("Idle (%)")) << escaped(tr("Cost per hour"));
        std::vector<QStringList> equipmentRows;
        // Gives one row for each pair of scenario and type: three scenarios with two types make
        // six rows, grouped by scenario.
        for (const tReportScenario &s : report.scenarios)
            for (const std::string &type : report.equipment) {
                QStringList row;
                for (double value : s.parameterValues)
                    row << parameterText(value);
                row << escaped(QString::fromStdString(type))
                    << figure(s.summary, type + ".Units", 1.0, 0)
                    << figure(s.summary, type + ".Busy", 100.0, 1)
                    << figure(s.summary, type + ".Idle", 100.0, 1)
                    << figure(s.summary, type + ".CostPerHour");
                equipmentRows.push_back(row);
            }
        html += table(head, equipmentRows, true, medium);
        // A run's only scenario has no label, so its bottleneck stands alone; in an experiment
        // each line begins with the scenario's label.
        for (const tReportScenario &s : report.scenarios)
            if (!s.summary.bottleneck.empty())
                html += QStringLiteral("<p class=\"bottleneck\">") +
                        (s.label.isEmpty() ? QString() : escaped(s.label) + QStringLiteral(": ")) +
                        escaped(QString::fromStdString(s.summary.bottleneck)) +
                        QStringLiteral("</p>\n");
    }
    // One scenario with more than one replication is enough for the note; with single replications
    // there is no interval to explain.
    if (std::any_of(report.scenarios.begin(), report.scenarios.end(),
                    [](const tReportScenario &s) { return s.summary.replications > 1; }))
        html += QStringLiteral("<p>") +
                escaped(tr("Figures after ± are the half-widths of the 95% confidence "
                           "intervals of the means over the replications.")) +
                QStringLiteral("</p>\n");

    if (chartCount > 0) {
        html += heading(2, tr("Charts"));
        // Each index is asked for exactly once. The callbacks give their chart away and clear its
        // slot, so a second request for the same index would find a null pointer.
        for (std::size_t i = 0; i < chartCount; ++i)
            html += chart(i);
    }

    // These cells are plain text, so the tables below are not raw and escape them themselves.
    if (report.results) {
        const tResultsContent &results = *report.results;
        html += heading(2, QString::fromStdString(results.title)) + QStringLiteral("<pre>") +
                escaped(QString::fromStdString(results.summary)) + QStringLiteral("</pre>\n");
        html +=
            table(texts(cResultsTables::QueueHeaders()), texts(results.queueRows), false, medium);
        html += table(texts(cResultsTables::ActivityHeaders()), texts(results.activityRows), false,
                      medium);
    }
    if (report.statistics) {
        html += heading(2, tr("Statistics over the replications"));
        html += table(cReplicationsTable::Headers(*report.statistics),
                      cReplicationsTable::Rows(*report.statistics), false, medium);
    }
    return html;
}

// The paper rules come after the common style, so their padding and margin win over the earlier
// ones for the same elements.
QString head(const QString &title, eMedium medium)
{
    // On paper no number or heading is broken over lines, the cells are narrower, and the page
    // has margins of its own.
    const QLatin1String paper(medium == eMedium::Paper ? "td,th{white-space:nowrap}"
                                                         "td,th{padding:2px 4px}body{margin:0}"
                                                       : "");
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>") +
           escaped(title) + QStringLiteral("</title>\n<style>") + QLatin1String(kStyle) + paper +
           QStringLiteral("</style>\n</head><body>\n");
}

} // namespace

QString tPlannerReport::Html() const
{
    std::vector<QChart *> charts = Charts();
    const QString html = head(tr("Productivity report: ") + modelName, eMedium::Screen) +
                         body(
                             *this, eMedium::Screen,
                             [&](std::size_t i) {
                                 // The slot is cleared as the chart is handed on, so the list
                                 // keeps no pointer to it. The title is read before the export
                                 // call, while the chart is surely still there.
                                 QChart *chart = charts[i];
                                 charts[i] = nullptr;
                                 const QString title = chart->title();
                                 QString svg = QString::fromUtf8(
                                     cCharts::ToSvg(chart, kChartWidth, kChartHeight, title));
                                 // Inline SVG needs no XML declaration or document type.
                                 const qsizetype start = svg.indexOf(QLatin1String("<svg"));
                                 // Markup in which no svg element is found adds nothing to the
                                 // page.
                                 return start < 0 ? QString() : svg.mid(start) + QLatin1Char('\n');
                             },
                             charts.size()) +
                         QStringLiteral("</body></html>\n");
    return html;
}

// Lays out the report as a text document and prints it to an A4 file. On failure error holds the
// path and the reason, and false is returned; on success error is not touched.
bool tPlannerReport::WritePdf(const QString &path, QString &error) const
{
    // QTextDocument draws no SVG: the charts go in as images, which it lays out at their
    // pixel size (whatever the img element says), so they are drawn at the size they take.
    QTextDocument document;
    std::vector<QChart *> charts = Charts();
    const QString html =
        head(tr("Productivity report: ") + modelName, eMedium::Paper) +
        body(
            *this, eMedium::Paper,
            [&](std::size_t i) {
                QChart *chart = charts[i];
                charts[i] = nullptr;
                QImage image;
                image.loadFromData(cCharts::ToPng(chart, kPdfChartWidth, kPdfChartHeight), "PNG");
                const QString name = QStringLiteral("chart%1.png").arg(i);
                // The resource name and the source of the img element must be the same text. The
                // images are added while the body is built, so the document already has them when
                // it is given the HTML below.
                document.addResource(QTextDocument::ImageResource, QUrl(name), image);
                return QStringLiteral("<p><img src=\"%1\"></p>\n").arg(name);
            },
            charts.size()) +
        QStringLiteral("</body></html>\n");
    document.setHtml(html);
    // Written whole or not at all.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    {
        // The inner block ends the writer's life before the commit, since it writes to the file
        // through a pointer and must be done before the file is closed.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 96 dots per inch the 210 mm of an A4 page are about 794 dots, which leaves room for
        // charts 600 wide and the margins.
        writer.setResolution(96);
        writer.setTitle(tr("Productivity report: ") + modelName);
        document.print(&writer);
    }
    // Until the commit the output sits in a temporary file, so a failure here leaves an existing
    // report at that path as it was.
    if (!file.commit()) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// The ending picks the format without regard to case: "report.PDF" is written as PDF, and a name
// with any other ending or none gets HTML.
bool tPlannerReport::WriteTo(const QString &path, QString &error) const
{
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return WritePdf(path, error);
    QSaveFile file(path);
    const QByteArray html = Html().toUtf8();
    // The three steps run in order and stop at the first that fails. A short write counts as a
    // failure too, and without the commit the file at the path is not replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size() || !file.commit()) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}
