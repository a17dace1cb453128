#pragma once
// The figures of a results window, built from the collector's means row: the summary text, the
// queue and activity table cells and their CSV blocks. Pure text work in UTF-8, without Qt, so
// that the window, the run without one and their tests share one walk of the means row.
#include "language/cResults.h"

#include <string>
#include <vector>

class cNetwork;

using tCells = std::vector<std::string>;

struct tResultsSource
{
    struct tElement
    {
        std::string name;
        bool queue = false;   // else an activity (Combi, Normal, Consolidator)
        std::string typeName; // queues only
    };

    int runs = 1;
    std::vector<double> means; // SimTime, the result entries, then per element
    // Per column of means, its name and the replications its mean is over (a figure without
    // a value in some replications is averaged over the others); empty for a source made by
    // hand, which then counts every column as collected in every run.
    std::vector<std::string> columns;
    std::vector<int> definedCounts;
    int replications = 0;
    tCells resultNames;             // ADDTORESULTS entries, in name order
    std::vector<tElement> elements; // queues and activities, in registry order
    tReplications replicationRows;  // every replication's row, seed and the statistics
    std::string endReason;          // why the (last) run ended; empty when unknown
    std::string replicationsNote;   // how several runs ran (in parallel or not); else empty

    // The model's number of runs, its means row, result names and queues and activities.
    static tResultsSource FromNetwork(cNetwork &network);
};

struct tResultsContent
{
    bool single = true;
    std::string title;
    std::string summary;
    std::string endReason;        // shown under the summary; not part of the CSV export
    std::string replicationsNote; // shown under the end reason; not part of the CSV export either
    std::vector<tCells> queueRows;
    std::vector<tCells> activityRows;
    std::string queueCsv;
    std::string activityCsv;
};

class cResultsTables
{
public:
    // What a cell shows for a figure that has no value (not a number); a CSV cell is empty.
    static const std::string &NoValue();
    static tResultsContent Build(const tResultsSource &source);
    static const tCells &QueueHeaders();
    static const tCells &ActivityHeaders();
    static const std::string &QueueCsvHeader();
    static const std::string &ActivityCsvHeader();
};
