#pragma once
// The planner's report of a run or an experiment: the productivity tables (one row per
// scenario, each figure with its 95% interval), the results tables, and the charts, written as
// one self-contained HTML file with the charts as inline SVG, or as PDF. Collected at the end
// of a run, while the run's tables still hold, or from an experiment's rows; a plain value
// afterwards.
#include "app/cCharts.h"
#include "app/cResultsTables.h"
#include "engine/cPlannerSettings.h"
#include "engine/cRunRecord.h"
#include "language/cExperimentResults.h"
#include "language/cProductivity.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class cNetwork;
class QChart;

struct tReportScenario
{
    QString label;                       // "Trucks = 4"; empty for a plain run
    std::vector<double> parameterValues; // in the order of the report's parameters
    tProductivitySummary summary;
};

struct tPlannerReport
{
    QString modelName;
    tPlannerSettings settings;
    // Equipment types, in name order.
    std::vector<std::string> equipment;
    // The queues the content chart shows (all of them when empty): the equipment's.
    QStringList chartedQueues;
    QStringList parameters;
    std::vector<tReportScenario> scenarios;
    // A run's results tables and its series; an experiment has no tables, and the series of
    // the charted scenario's first replication when its workers recorded them.
    std::optional<tResultsContent> results;
    cRunRecord record;
    QString recordLabel; // which replication the series are of ("replication 1, Trucks = 6")
    // The statistics over replications: a multiple run's, or the experiment's.
    std::optional<tExperimentResults> statistics;
    // The experiment's seed, as text; empty for a run.
    QString seed;

    // The figures of the run the network has just made (before it returns to editing), over
    // its replications.
    static tPlannerReport FromRun(cNetwork &network, const QString &modelName);
    // The figures of an experiment of the model the network holds: one scenario per row.
    static tPlannerReport FromExperiment(const cNetwork &network, const tExperimentResults &results,
                                         const QString &modelName, const QString &seed);

    // The fleet-matching points of the first parameter: production per hour and unit cost.
    bool HasExperimentChart() const { return scenarios.size() > 1 && !parameters.isEmpty(); }
    // The scenario whose busy and idle shares the report charts: the one of the lowest unit
    // cost (the last when none has a cost).
    std::size_t ChartedScenario() const;
    // The report's charts, in its order; the caller owns them.
    std::vector<QChart *> Charts() const;
    // A chart over time of the record gets the replication it shows in its title.
    void NameSeriesChart(QChart *chart) const;
    // A figure of every scenario against parameter p: a productivity figure ("UnitCost",
    // "ProductionPerHour", ...) or a results column, with the unit cost beside it.
    std::vector<tExperimentPoint> Points(std::size_t p, const std::string &figure) const;
    // The figures Points can give: the productivity figures, then the results columns.
    QStringList PointFigures() const;
    // How a figure of PointFigures reads in a chart ("Production per hour"); a results column
    // reads as its own name.
    static QString FigureLabel(const QString &figure);

    // The whole report as HTML with the charts as inline SVG.
    QString Html() const;
    // The same as PDF; false, with the reason in error, when the file cannot be written.
    bool WritePdf(const QString &path, QString &error) const;
    // HTML, or PDF for a name ending in .pdf; written whole or not at all.
    bool WriteTo(const QString &path, QString &error) const;
};
