#pragma once
// The planner's charts, made from a run's record and figures: queue content over time,
// instances in progress, cumulative ends, busy and idle shares per equipment type, and an
// experiment's result against its varied parameter with 95% interval bars and the unit cost
// on a second axis. Each builder returns a new QChart the caller owns; the same charts go to
// the Charts window and, as SVG, into the report.
#include "engine/cRunRecord.h"
#include "language/cProductivity.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QChart;
class QWidget;

// One scenario of an experiment: the varied parameter's value and two figures with their
// half-widths.
struct tExperimentPoint
{
    double x = 0.0;
    double value = 0.0;
    double halfWidth = 0.0;
    double unitCost = 0.0;
    double unitCostHalfWidth = 0.0;
};

class cCharts
{
public:
    enum class eSeries { QueueContent, InProgress, CumulativeEnds };

    // Step lines of the chosen queues or activities (all when names is empty).
    static QChart *Series(const cRunRecord &record, eSeries kind, const QStringList &names);
    // Stacked busy and idle shares (percent), one bar per equipment type.
    static QChart *BusyIdle(const tProductivitySummary &summary,
                            const std::vector<std::string> &types);
    // The fleet-matching chart: valueName against parameterName, unit cost on the right.
    static QChart *Experiment(const std::vector<tExperimentPoint> &points,
                              const QString &parameterName, const QString &valueName);

    // The names a series chart can show: the record's queues or activities.
    static QStringList Names(const cRunRecord &record, eSeries kind);

    // The chart drawn at the given size, as PNG or SVG bytes; takes the chart.
    static QByteArray ToPng(QChart *chart, int width, int height);
    static QByteArray ToSvg(QChart *chart, int width, int height, const QString &title);
    // A chart as shown (zoom and all), as PNG or SVG bytes.
    static QByteArray WidgetToPng(QWidget *widget);
    static QByteArray WidgetToSvg(QWidget *widget, const QString &title);
};
