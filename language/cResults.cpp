/*
 * Turns the end state of each replication into one row of figures and folds it into running means
 * kept in the network's cRunOutput. StartResults empties that state and must come before a run
 * command's first row. CollectReplication then builds a row with MakeRow and passes it to
 * AddReplicationRow, which also takes rows made in another process. The first row fixes the number
 * and names of the columns, and later rows are fitted to them. Names and values are matched by
 * position alone, so the code building either must walk the model in the same order.
 */
#include "language/cResults.h"

#include "engine/cNetwork.h"
#include "engine/cNodeAct.h"
#include "engine/cNodeQueue.h"
#include "engine/cTraceText.h"
#include "language/cExpression.h"
#include "language/cExpressionContext.h"

#include <cmath>
#include <limits>

namespace {

// Marks a figure without a value. NaN compares unequal even to itself, so it has to be tested with
// std::isnan.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The order and length must match the values MakeRow inserts per queue; a suffix added here alone
// would shift every later column.
constexpr const char *kQueueColumns[] = {".CurCount", ".TotCount", ".AveWait",
                                         ".AveCont",  ".MinCont",  ".MaxCont"};
// Tied in the same way to the activity values in MakeRow.
constexpr const char *kActivityColumns[] = {".TotInst", ".AveDur", ".SDDur",  ".MinDur", ".MaxDur",
                                            ".AveInt",  ".SDInt",  ".MinInt", ".MaxInt"};

// Calls onQueue or onActivity for every queue and activity, in registry order.
template <class tOnQueue, class tOnActivity>
void ForEachCollected(const cNetwork &net, tOnQueue onQueue, tOnActivity onActivity)
{
    // An element that is neither a queue nor an activity gets no columns.
    for (const auto &[name, element] : net.GetElements()) {
        const tElementView *view = net.FindView(name);
        if (view->queue)
            onQueue(name, *view->queue);
        else if (view->activity)
            onActivity(name, *view->activity);
    }
}

std::size_t CountElementColumns(const cNetwork &net)
{
    std::size_t count = 0;
    ForEachCollected(
        net, [&](const std::string &, cNodeQueue &) { count += std::size(kQueueColumns); },
        [&](const std::string &, cNodeAct &) { count += std::size(kActivityColumns); });
    return count;
}

// The ADDTORESULTS entries that have a column: every entry at the first replication; later
// those the first replication fixed, so an entry that a hook adds during the run cannot shift
// the columns after it.
std::vector<std::string> ResultNamesWithColumns(cNetwork &net)
{
    cRunOutput &out = net.GetRunOutput();
    std::vector<std::string> names;
    if (out.ReplicationCount() == 0) {
        for (const auto &[name, text] : net.Results())
            names.push_back(name);
        return names;
    }
    const std::vector<std::string> &columns = out.ColumnNames();
    // The result names lie between SimTime and the element columns. With two results and one queue
    // there are 9 columns and fixed is 7, so positions 1 and 2 are taken. Without results the size
    // equals fixed and the list stays empty.
    const std::size_t fixed = 1 + CountElementColumns(net);
    if (columns.size() > fixed)
        names.assign(columns.begin() + 1, columns.end() - std::ptrdiff_t(fixed - 1));
    return names;
}

// A name that has a column but no entry any more yields 0.0, which keeps its place in the row and,
// unlike NaN, counts in the mean.
double EvaluateResult(cNetwork &net, const std::string &name)
{
    const auto entry = net.Results().find(name);
    return entry == net.Results().end() ? 0.0 : cExpression(entry->second).Evaluate();
}

// Has to run before the replication count goes up, because a count of zero is what makes
// ResultNamesWithColumns take every entry.
std::vector<double> MakeRow(cNetwork &net)
{
    std::vector<double> row{net.GetSimTime()};
    for (const std::string &name : ResultNamesWithColumns(net))
        row.push_back(EvaluateResult(net, name));
    ForEachCollected(
        net,
        [&](const std::string &, cNodeQueue &q) {
            row.insert(row.end(), {q.CurCount, q.TotCount, q.GetProperty("AveWait"),
                                   q.GetProperty("AveCont"), q.MinCont, q.MaxCont});
        },
        [&](const std::string &, cNodeAct &a) {
            // A figure without a sample has no value (not a number), whatever its start value.
            using enum cNodeAct::eStatistic;
            const double aveDur = a.HasDurations() ? a.AveDur : kNoValue;
            row.insert(row.end(),
                       {double(a.TotInst), aveDur, a.GetStatistic(SDDur), a.GetStatistic(MinDur),
                        a.GetStatistic(MaxDur), a.GetStatistic(AveInter), a.GetStatistic(SDInter),
                        a.GetStatistic(MinInter), a.GetStatistic(MaxInter)});
        });
    return row;
}

std::string HeaderText(const std::vector<std::string> &columns)
{
    std::string header = "Num";
    for (const std::string &column : columns) {
        header += ',';
        header += column;
    }
    header += '\n';
    return header;
}

// The cells are the running means up to this replication, not its own figures. Each cell ends with
// its comma even when empty, so later cells keep their column.
std::string RowText(int replication, const std::vector<double> &means)
{
    std::string text;
    AppendInt(text, replication);
    text += ',';
    for (double mean : means) {
        if (!std::isnan(mean)) // a figure with no value leaves its cell empty
            AppendFixed(text, mean, 6);
        text += ',';
    }
    return text;
}

// The column names the model has now, in row order.
std::vector<std::string> MakeResultColumns(cNetwork &network)
{
    std::vector<std::string> columns{"SimTime"};
    for (const auto &[name, text] : network.Results())
        columns.push_back(name);
    // Generic because the two suffix arrays differ in length and therefore in type.
    auto add = [&](const std::string &name, const auto &suffixes) {
        for (const char *suffix : suffixes)
            columns.push_back(name + suffix);
    };
    ForEachCollected(
        network, [&](const std::string &name, cNodeQueue &) { add(name, kQueueColumns); },
        [&](const std::string &name, cNodeAct &) { add(name, kActivityColumns); });
    return columns;
}

// The count comes from the first row while the names are made from the network, so the model must
// not change between MakeRow and this call. Means start as NaN and stay so until a first value
// arrives.
void FixColumns(cNetwork &net, std::size_t count)
{
    cRunOutput &out = net.GetRunOutput();
    out.ColumnCount() = int(count);
    out.Means().assign(count, kNoValue);
    out.DefinedCounts().assign(count, 0);
    out.ColumnNames() = MakeResultColumns(net);
    out.WriteFresh(HeaderText(out.ColumnNames()));
}

} // namespace

std::vector<std::string> GetResultColumns(cNetwork &network)
{
    return network.GetRunOutput().ColumnNames();
}

std::vector<double> GetResultMeans(cNetwork &network)
{
    return network.GetRunOutput().Means();
}

int GetReplicationCount(cNetwork &network)
{
    return network.GetRunOutput().ReplicationCount();
}

tReplications GetReplications(cNetwork &network)
{
    const cRunOutput &out = network.GetRunOutput();
    tReplications replications;
    replications.columns = network.GetRunOutput().ColumnNames();
    replications.rows = out.Rows();
    replications.seeds = out.RowSeeds();
    // Worked out anew from the stored rows at each call, independently of the running means.
    replications.summary = SummarizeRows(replications.columns, replications.rows);
    return replications;
}

std::vector<int> GetResultDefinedCounts(cNetwork &network)
{
    return network.GetRunOutput().DefinedCounts();
}

void cNetwork::StartResults()
{
    cRunOutput &out = GetRunOutput();
    // Zero makes the next AddReplicationRow fix the columns again.
    out.ReplicationCount() = 0;
    GetRunRecord().ClearReplications();
    out.ColumnCount() = 0;
    out.Means().clear();
    out.DefinedCounts().clear();
    out.ColumnNames().clear();
    out.Rows().clear();
    out.RowSeeds().clear();
    // Only a starting value: a caller sets the seed of each replication before its row is added.
    out.ReplicationSeed() = GetContext().GetStreams().GetSeed();
    out.ReplicationsNote().clear();
    out.ClearPendingRows();
    out.ClearTexts();
    out.RemoveFile();
}

std::vector<double> MakeReplicationRow(cNetwork &network)
{
    return MakeRow(network);
}

// The row is built (and its ADDTORESULTS expressions evaluated) before anything changes, so a
// failing expression leaves the statistics as they were.
void cNetwork::CollectReplication()
{
    AddReplicationRow(*this, MakeRow(*this));
}

void AddReplicationRow(cNetwork &network, std::vector<double> row)
{
    cRunOutput &out = network.GetRunOutput();
    // A reference, so the increment below updates the stored count and RowText gets the number
    // starting from 1.
    int &k = out.ReplicationCount();
    if (k == 0)
        FixColumns(network, row.size());
    std::vector<double> &means = out.Means();
    std::vector<int> &defined = out.DefinedCounts();
    // Missing cells are filled with 0.0 and count as values; surplus cells at the end are dropped.
    row.resize(means.size()); // elements removed or added during the run keep the columns
    ++k;
    // Each mean is over the replications in which its figure has a value; none leaves it
    // without one.
    for (std::size_t i = 0; i < means.size(); ++i) {
        if (std::isnan(row[i]))
            continue;
        // The first value must replace the NaN, since any sum with NaN stays NaN.
        if (defined[i]++ == 0)
            means[i] = 0.0;
        // The count already includes this value. For 4, NaN, 10 the mean becomes 0 + 4/1 = 4, is
        // left alone, then becomes 4 + (10 - 4)/2 = 7.
        means[i] += (row[i] - means[i]) / defined[i];
    }
    out.AddRow(RowText(k, means));
    // Moved only now that the means are updated; the row is not read afterwards. Rows and seeds
    // grow together, so one index serves both.
    out.Rows().push_back(std::move(row));
    out.RowSeeds().push_back(out.ReplicationSeed());
}
