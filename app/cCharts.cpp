/*
 * Draws run records, productivity summaries and experiment points as Qt charts, and turns charts
 * or widgets into PNG or SVG bytes. The builders return a new chart without a parent, which is the
 * caller's until ToPng or ToSvg puts it in a temporary view. Series and axes are added to the
 * chart first and attached to each other afterwards, because attaching works only within one
 * chart. No state is kept between calls.
 */
#include "app/cCharts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPixmap>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString seriesTitle(cCharts::eSeries kind)
{
    switch (kind) {
    case cCharts::eSeries::QueueContent: return QObject::tr("Queue content");
    case cCharts::eSeries::InProgress: return QObject::tr("Instances in progress");
    case cCharts::eSeries::CumulativeEnds: return QObject::tr("Cumulative ends");
    }
    return {};
}

// The result points into the record and lives no longer than it; it is null for a name the record
// does not hold. Any kind but QueueContent is looked up among the activities.
const cSeries *find(const cRunRecord &record, cCharts::eSeries kind, const std::string &name)
{
    if (kind == cCharts::eSeries::QueueContent) {
        const auto it = record.Queues().find(name);
        return it == record.Queues().end() ? nullptr : &it->second;
    }
    const auto it = record.Activities().find(name);
    if (it == record.Activities().end())
        return nullptr;
    return kind == cCharts::eSeries::InProgress ? &it->second.inProgress : &it->second.ends;
}

QValueAxis *axis(const QString &title, double low, double high)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    // Written as a negation so that NaN is caught too. A run that ended at time 0 gets the range 0
    // to 1 instead of an empty one.
    if (!(high > low))
        high = low + 1.0;
    axis->setRange(low, high);
    axis->applyNiceNumbers();
    return axis;
}

// An error bar is a vertical two-point line series of its own. The axes must already be in the
// chart. A NaN bound, as from a missing half width, draws nothing.
void bar(QChart *chart, QValueAxis *x, QValueAxis *y, double at, double low, double high,
         const QColor &color)
{
    if (std::isnan(low) || std::isnan(high))
        return;
    auto *line = new QLineSeries;
    line->append(at, low);
    line->append(at, high);
    line->setColor(color);
    chart->addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
    // Each bar is a series and would otherwise add its own entry to the legend.
    for (QLegendMarker *marker : chart->legend()->markers(line))
        marker->setVisible(false);
}

} // namespace

QStringList cCharts::Names(const cRunRecord &record, eSeries kind)
{
    QStringList names;
    if (kind == eSeries::QueueContent)
        for (const auto &[name, series] : record.Queues())
            names << QString::fromStdString(name);
    else
        for (const auto &[name, activity] : record.Activities())
            names << QString::fromStdString(name);
    return names;
}

// An empty list of names stands for all of them; a name the record does not hold is skipped.
QChart *cCharts::Series(const cRunRecord &record, eSeries kind, const QStringList &names)
{
    auto *chart = new QChart;
    chart->setTitle(seriesTitle(kind));
    const QStringList shown = names.isEmpty() ? Names(record, kind) : names;
    double high = 0.0;
    std::vector<QLineSeries *> lines;
    for (const QString &name : shown) {
        const cSeries *series = find(record, kind, name.toStdString());
        if (!series)
            continue;
        auto *line = new QLineSeries;
        line->setName(name);
        // Steps: a value holds until the next change point.
        const auto &points = series->Points();
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Points (0, 2) and (5, 3) become (0, 2), (5, 2), (5, 3): flat, then a vertical step.
            if (i > 0)
                line->append(points[i].time, points[i - 1].value);
            line->append(points[i].time, points[i].value);
            high = std::max(high, points[i].value);
        }
        chart->addSeries(line);
        lines.push_back(line);
    }
    QValueAxis *x = axis(QObject::tr("Time"), 0.0, record.EndTime());
    QValueAxis *y = axis(kind == eSeries::QueueContent ? QObject::tr("Content")
                         : kind == eSeries::InProgress ? QObject::tr("Instances")
                                                       : QObject::tr("Ends"),
                         0.0, high);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QLineSeries *line : lines) {
        line->attachAxis(x);
        line->attachAxis(y);
    }
    return chart;
}

QChart *cCharts::BusyIdle(const tProductivitySummary &summary,
                          const std::vector<std::string> &types)
{
    auto *chart = new QChart;
    chart->setTitle(QObject::tr("Busy and idle shares per equipment type"));
    auto *busy = new QBarSet(QObject::tr("Busy"));
    auto *idle = new QBarSet(QObject::tr("Idle"));
    busy->setColor(QColor(0xd9, 0x53, 0x4f));
    idle->setColor(QColor(0x9e, 0xc5, 0xe8));
    QStringList categories;
    // Every type gets one value in each set and one category, even without figures, because bars
    // and categories are matched by position.
    for (const std::string &type : types) {
        // The means are fractions: 0.25 is drawn as 25. A missing or NaN mean is drawn as 0.
        const tFigureSummary *b = summary.Find(type + ".Busy");
        const tFigureSummary *i = summary.Find(type + ".Idle");
        *busy << (b && !std::isnan(b->mean) ? b->mean * 100.0 : 0.0);
        *idle << (i && !std::isnan(i->mean) ? i->mean * 100.0 : 0.0);
        categories << QString::fromStdString(type);
    }
    auto *series = new QStackedBarSeries;
    // The order of appending is the stacking order: Busy at the bottom, Idle on top.
    series->append(busy);
    series->append(idle);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    auto *y = new QValueAxis;
    y->setRange(0.0, 100.0);
    y->setTitleText(QObject::tr("Share of the time (%)"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    return chart;
}

QChart *cCharts::Experiment(const std::vector<tExperimentPoint> &points,
                            const QString &parameterName, const QString &valueName)
{
    auto *chart = new QChart;
    chart->setTitle(valueName + QObject::tr(" and unit cost against ") + parameterName);
    double xLow = 0.0, xHigh = 1.0, yHigh = 0.0, costHigh = 0.0;
    if (!points.empty()) {
        // Starting from real points keeps the defaults 0 and 1 out of the range; the loop then
        // covers points that are not in order of x.
        xLow = points.front().x;
        xHigh = points.back().x;
    }
    for (const tExperimentPoint &p : points) {
        xLow = std::min(xLow, p.x);
        xHigh = std::max(xHigh, p.x);
        // Without a half width the value alone counts; a NaN sum would drop the point from the
        // range.
        const double top = p.value + (std::isnan(p.halfWidth) ? 0.0 : p.halfWidth);
        if (std::isfinite(top))
            yHigh = std::max(yHigh, top);
        const double costTop =
            p.unitCost + (std::isnan(p.unitCostHalfWidth) ? 0.0 : p.unitCostHalfWidth);
        if (std::isfinite(costTop))
            costHigh = std::max(costHigh, costTop);
    }
    // For x from 2 to 10 the margin is 8 * 0.05 + 0.5 = 0.9; the 0.5 still leaves room around a
    // single point.
    const double margin = (xHigh - xLow) * 0.05 + 0.5;
    QValueAxis *x = axis(parameterName, xLow - margin, xHigh + margin);
    QValueAxis *y = axis(valueName, 0.0, yHigh * 1.05);
    QValueAxis *cost = axis(QObject::tr("Unit cost"), 0.0, costHigh * 1.05);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(cost, Qt::AlignRight);

    const QColor valueColor(0x1f, 0x77, 0xb4), costColor(0xd6, 0x27, 0x28);
    auto *values = new QLineSeries;
    values->setName(valueName);
    values->setColor(valueColor);
    auto *costs = new QLineSeries;
    costs->setName(QObject::tr("Unit cost"));
    costs->setColor(costColor);
    auto *marks = new QScatterSeries;
    marks->setColor(valueColor);
    marks->setMarkerSize(7.0);
    for (const tExperimentPoint &p : points) {
        // Points without a finite value are left out, and the line joins their neighbours
        // directly.
        if (std::isfinite(p.value)) {
            values->append(p.x, p.value);
            marks->append(p.x, p.value);
        }
        if (std::isfinite(p.unitCost))
            costs->append(p.x, p.unitCost);
    }
    chart->addSeries(values);
    values->attachAxis(x);
    values->attachAxis(y);
    chart->addSeries(marks);
    marks->attachAxis(x);
    marks->attachAxis(y);
    // The marks lie on the value line, whose legend entry stands for both.
    for (QLegendMarker *marker : chart->legend()->markers(marks))
        marker->setVisible(false);
    chart->addSeries(costs);
    costs->attachAxis(x);
    costs->attachAxis(cost);
    for (const tExperimentPoint &p : points) {
        bar(chart, x, y, p.x, p.value - p.halfWidth, p.value + p.halfWidth, valueColor);
        // Moved right by 15 % of the margin, 0.135 for a margin of 0.9, so that it does not cover
        // the value's bar at the same x.
        bar(chart, x, cost, p.x + margin * 0.15, p.unitCost - p.unitCostHalfWidth,
            p.unitCost + p.unitCostHalfWidth, costColor);
    }
    return chart;
}

namespace {
// The chart in a view of its own, laid out at the size, ready to paint.
std::unique_ptr<QChartView> viewOf(QChart *chart, int width, int height)
{
    // The view takes over the chart and deletes it with itself, so a chart given to ToPng or ToSvg
    // is gone afterwards.
    auto view = std::make_unique<QChartView>(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->resize(width, height);
    chart->resize(width, height);
    // Set before show, so that the layout happens without a window appearing.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    return view;
}
} // namespace

QByteArray cCharts::ToPng(QChart *chart, int width, int height)
{
    const auto view = viewOf(chart, width, height);
    return WidgetToPng(view.get());
}

QByteArray cCharts::ToSvg(QChart *chart, int width, int height, const QString &title)
{
    const auto view = viewOf(chart, width, height);
    return WidgetToSvg(view.get(), title);
}

QByteArray cCharts::WidgetToPng(QWidget *widget)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    widget->grab().save(&buffer, "PNG");
    return bytes;
}

QByteArray cCharts::WidgetToSvg(QWidget *widget, const QString &title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(widget->size());
    // Equal to the size, so that one unit of the drawing is one widget pixel.
    generator.setViewBox(QRect(QPoint(0, 0), widget->size()));
    generator.setTitle(title);
    QPainter painter(&generator);
    widget->render(&painter);
    // The generator writes the document out as painting ends, so this must come before the bytes
    // are returned.
    painter.end();
    return bytes;
}
