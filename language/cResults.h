#pragma once
// The multiple-run statistics of a run command: one row per replication (SimTime, the
// ADDTORESULTS values in name order, six statistics per queue and nine per activity in
// registry order), running means of every column, and the run log rows. The operations that
// collect them are members of cNetwork (StartResults, CollectReplication); the data lives in
// its cRunOutput. The readers below hand out copies, for the results window and the remote
// controller, and stay valid after the model returned to editing.
#include "language/cReplicationStats.h"

#include <cstdint>
#include <string>
#include <vector>

class cNetwork;

// The column names of the last run command's rows ("SimTime", ...); empty before any.
std::vector<std::string> GetResultColumns(cNetwork &network);
// The running means, one per column; after one replication its values. A mean is over the
// replications in which the figure has a value (an activity's minimum duration needs one
// instance, say); a figure with a value in none is not a number, shown as no value.
std::vector<double> GetResultMeans(cNetwork &network);
// Per column, the number of replications its mean is over.
std::vector<int> GetResultDefinedCounts(cNetwork &network);
// Replications collected by the last run command.
int GetReplicationCount(cNetwork &network);

// The row of the replication that just ended (CollectReplication's first half), and the
// collection of a row made here or in another process (its second half): the running means,
// the run log row, the row and the seed in ReplicationSeed().
std::vector<double> MakeReplicationRow(cNetwork &network);
void AddReplicationRow(cNetwork &network, std::vector<double> row);

// Every replication of the last run command: its row and seed, and the statistics per column.
struct tReplications
{
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;
    std::vector<std::int64_t> seeds;
    std::vector<tColumnSummary> summary;
};
tReplications GetReplications(cNetwork &network);
