#pragma once
// The statistics table over replications (one row per scenario and result column: mean,
// standard deviation, 95% confidence interval, minimum, maximum) and the tidy CSV exports,
// shared by the multiple-run results window and the experiment results window.
#include "language/cExperimentResults.h"

#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

class cReplicationsTable
{
public:
    // The headers: the parameters, then the statistics.
    static QStringList Headers(const tExperimentResults &results);
    // The cells of every row, scenario by scenario.
    static std::vector<QStringList> Rows(const tExperimentResults &results);
    static QTableWidget *Make(QWidget *parent, const tExperimentResults &results);
    // The text of a statistic: six significant digits, "no value" when undefined (the spread
    // of a single replication).
    static QString Cell(double value);

    // The exports, through cTextExport (a failure is reported in a box); an empty path (a
    // cancelled dialog) writes nothing.
    static bool SaveReplicationsCsv(QWidget *parent, const QString &path,
                                    const tExperimentResults &results);
    static bool SaveSummaryCsv(QWidget *parent, const QString &path,
                               const tExperimentResults &results);
};
