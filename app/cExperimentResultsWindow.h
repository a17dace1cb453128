#pragma once
// The results of an experiment: the statistics per scenario and result column (mean, spread,
// 95% interval, extremes), every replication's row, and the two tidy CSV exports. A non-modal
// child of the main window.
#include "language/cExperimentResults.h"

#include <QDialog>

class QTableWidget;

class cExperimentResultsWindow : public QDialog
{
    Q_OBJECT
public:
    cExperimentResultsWindow(QWidget *parent, tExperimentResults results, const QString &title);

    const tExperimentResults &results() const { return m_results; }
    QTableWidget *statisticsTable() const { return m_statistics; }
    QTableWidget *rowsTable() const { return m_rows; }

    bool saveReplicationsCsvTo(const QString &path);
    bool saveSummaryCsvTo(const QString &path);

private:
    QTableWidget *makeRowsTable();

    tExperimentResults m_results;
    QTableWidget *m_statistics = nullptr;
    QTableWidget *m_rows = nullptr;
};
