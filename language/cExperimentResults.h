#pragma once
// What an experiment (or one multiple run) yields, as plain data: every replication's row with
// its scenario, replication number and seed, and the statistics per scenario and column. The
// tidy CSV texts are made here too, so the command line, the window and the reports write the
// same files. No Qt.
#include "engine/cRunRecord.h"
#include "language/cReplicationStats.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct tReplications;

struct tExperimentRow
{
    int scenario = 0;    // index into tExperimentResults::scenarios
    int replication = 1; // from 1
    std::int64_t seed = 0;
    std::vector<double> values; // one per column
    // The amount of every resource type when the replication started (for the planner's
    // figures; not part of the exports).
    std::map<std::string, double, std::less<>> units;
};

struct tExperimentResults
{
    // The parameter names that tell scenarios apart (the varied ones first, then the set ones),
    // and per scenario their values in that order.
    std::vector<std::string> parameters;
    std::vector<std::vector<double>> scenarios;
    std::vector<std::string> columns;
    // Scenario by scenario, each in replication order.
    std::vector<tExperimentRow> rows;
    // Per scenario, one summary per column.
    std::vector<std::vector<tColumnSummary>> summaries;
    // Per scenario, the time series of its first replication, for the charts (none when the
    // workers recorded nothing; not part of the exports).
    std::vector<cRunRecord> records;

    // Fills summaries from rows.
    void Summarize();
};

// A multiple run of the window as an experiment of one scenario without parameters.
tExperimentResults ExperimentFromReplications(const tReplications &replications);

// A number as the exports write it: the shortest text that reads back as the same double,
// independent of the locale; empty when it is not finite.
std::string ExportNumber(double value);

// One header line (the parameters, "replication", "seed", the columns), one line per row.
std::string ReplicationsCsv(const tExperimentResults &results);
// One header line (the parameters, "column", "n", "mean", "sd", "ci95", "min", "max"), one line
// per scenario and column.
std::string SummaryCsv(const tExperimentResults &results);
