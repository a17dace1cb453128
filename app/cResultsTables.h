#pragma once
// The figures of a results window, built from the collector's means row: the summary text, the
// queue and activity table cells and their CSV blocks. Pure text work, so the window and its
// tests share one walk of the means row.
#include "language/cResults.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class cNetwork;

struct tResultsSource
{
    struct tElement
    {
        QString name;
        bool queue = false; // else an activity (Combi, Normal, Consolidator)
        QString typeName;   // queues only
    };

    int runs = 1;
    std::vector<double> means; // SimTime, the result entries, then per element
    // Per column of means, its name and the replications its mean is over (a figure without
    // a value in some replications is averaged over the others); empty for a source made by
    // hand, which then counts every column as collected in every run.
    std::vector<std::string> columns;
    std::vector<int> definedCounts;
    int replications = 0;
    QStringList resultNames;        // ADDTORESULTS entries, in name order
    std::vector<tElement> elements; // queues and activities, in registry order
    tReplications replicationRows;  // every replication's row, seed and the statistics
    QString endReason;              // why the (last) run ended; empty when unknown
    QString replicationsNote;       // how several runs ran (in parallel or not); else empty

    // The model's number of runs, its means row, result names and queues and activities.
    static tResultsSource FromNetwork(cNetwork &network);
};

struct tResultsContent
{
    bool single = true;
    QString title;
    QString summary;
    QString endReason;        // shown under the summary; not part of the CSV export
    QString replicationsNote; // shown under the end reason; not part of the CSV export either
    std::vector<QStringList> queueRows;
    std::vector<QStringList> activityRows;
    QString queueCsv;
    QString activityCsv;
};

class cResultsTables
{
public:
    // What a cell shows for a figure that has no value (not a number); a CSV cell is empty.
    static const QString &NoValue();
    static tResultsContent Build(const tResultsSource &source);
    static const QStringList &QueueHeaders();
    static const QStringList &ActivityHeaders();
    static const QString &QueueCsvHeader();
    static const QString &ActivityCsvHeader();
};
