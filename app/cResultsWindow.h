#pragma once
// The results window of one run command: the summary, the queue and activity tables and the
// "Save Results as CSV" export. A non-modal child of the main window; every run adds one and
// the user closes them. The results text list it appends to and exports is the main window's
// (it outlives its child windows).
#include "app/cResultsTables.h"
#include "language/cExperimentResults.h"

#include <QDialog>

class QTableWidget;
class cNetwork;

class cResultsWindow : public QDialog
{
    Q_OBJECT

public:
    // Appends this run's five blocks to resultsText; runLogPath is the multiple-run log.
    cResultsWindow(QWidget *parent, const tResultsSource &source, QStringList *resultsText,
                   const QString &runLogPath);
    // The window of the model's last run command, with the model's run log.
    cResultsWindow(QWidget *parent, cNetwork &network, QStringList *resultsText);

    bool isSingle() const { return m_content.single; }
    const tResultsContent &content() const { return m_content; }
    QTableWidget *queueTable() const { return m_queueTable; }
    QTableWidget *activityTable() const { return m_activityTable; }
    // The statistics over the replications; null for a single run.
    QTableWidget *statisticsTable() const { return m_statisticsTable; }
    const tExperimentResults &replications() const { return m_replications; }

    // The export to a chosen path; an empty path (a cancelled dialog) writes nothing.
    bool saveResultsCsvTo(const QString &path);
    // The tidy exports of several replications: one row per replication, one per column.
    bool saveReplicationsCsvTo(const QString &path);
    bool saveSummaryCsvTo(const QString &path);

public slots:
    void saveResultsCsv();
    void saveReplicationsCsv();
    void saveSummaryCsv();

private:
    QTableWidget *makeTable(const tCells &headers, const std::vector<tCells> &rows);
    void appendResultsText();
    bool moveRunLog(const QString &path);
    void addStatistics(class QVBoxLayout *layout);

    tResultsContent m_content;
    QStringList *m_resultsText;
    QString m_runLogPath;
    QTableWidget *m_queueTable = nullptr;
    QTableWidget *m_activityTable = nullptr;
    QTableWidget *m_statisticsTable = nullptr;
    tExperimentResults m_replications;
};
