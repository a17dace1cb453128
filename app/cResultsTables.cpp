/*
 * Turns the flat row of means into the summary text, the table cells and the CSV lines of a
 * results window. FromNetwork gathers the means with the names and elements that explain them, and
 * Build walks the row once with a single cursor. No figure carries a label on the way, so the
 * reading order is the contract: SimTime, the result entries, then the figures of each element in
 * the order of the elements. One read too many or too few shifts every figure after it.
 */
#include "app/cResultsTables.h"

#include "engine/cNetwork.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"
#include "language/cNumberText.h"
#include "language/cUtf8Text.h"

#include <cmath>

namespace {
// Figures per queue and per activity in the means row. They must match what the collector writes
// for each element, or the next element starts reading in the wrong place.
constexpr int kQueueValues = 6;
constexpr int kActivityValues = 9;

// Reads the means row in column order; a row shorter than the model (no replication collected)
// gives 0 instead of reading past its end.
class cMeansCursor
{
public:
    // Keeps a reference, so the means must outlive the cursor.
    explicit cMeansCursor(const std::vector<double> &means)
        : m_means(means)
    { }
    // Each call uses up one figure, so callers must read even those they do not need.
    double Next() { return m_index < m_means.size() ? m_means[m_index++] : 0.0; }

private:
    const std::vector<double> &m_means;
    size_t m_index = 0;
};

// Only NaN counts as no value here; an infinity goes on to the formatter.
std::string general(double value)
{
    return std::isnan(value) ? cResultsTables::NoValue() : cNumberText::FormatHalfUp(value, 'g', 6);
}

std::string fixed2(double value)
{
    return std::isnan(value) ? cResultsTables::NoValue() : cNumberText::FormatHalfUp(value, 'f', 2);
}

std::string joined(const tCells &parts, const std::string &separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? separator : std::string()) + parts[i];
    return text;
}

// Each cell is followed by a comma, the last one too. A cell showing the dash is left empty, so
// {"Q", "Dirt", "–"} gives "Q,Dirt,,".
std::string csvLine(const tCells &cells)
{
    std::string line;
    for (const std::string &cell : cells)
        line += (cell == cResultsTables::NoValue() ? std::string() : cell) + ',';
    return line + '\n';
}

// For several runs: the figures averaged over fewer runs than there were, one line per
// element with the count, e.g. "LateA (AveDur, MinDur): 11 of 20 runs".
std::string partialCounts(const tResultsSource &source)
{
    // Neighbouring columns of one element with the same count share a line. With 20 replications,
    // LateA.AveDur and LateA.MinDur at 11 and LateA.SDDur at 9 give "LateA (AveDur, MinDur): 11 of
    // 20 runs" and then "LateA (SDDur): 9 of 20 runs".
    std::string text;
    std::string element;
    tCells figures;
    int count = -1;
    // Writes the group collected so far. It reads element and count by reference, so it has to run
    // before they take the values of the next group; with no figures collected it does nothing.
    auto flush = [&] {
        if (!figures.empty())
            text += cUtf8Text::FillIn("%1 (%2): %3 of %4 runs\n",
                                      {element, joined(figures, ", "), std::to_string(count),
                                       std::to_string(source.replications)});
        figures.clear();
    };
    // Stops at the shorter list, so a source without columns or counts gives no lines at all.
    for (std::size_t i = 0; i < source.columns.size() && i < source.definedCounts.size(); ++i) {
        if (source.definedCounts[i] >= source.replications)
            continue;
        const std::string &column = source.columns[i];
        const std::size_t dot = column.find('.');
        const std::string owner = column.substr(0, dot);
        if (owner != element || source.definedCounts[i] != count)
            flush();
        element = owner;
        count = source.definedCounts[i];
        figures.push_back(dot == std::string::npos ? column : column.substr(dot + 1));
    }
    // The last group has no successor to trigger its flush.
    flush();
    if (text.empty())
        return text;
    return "Figures without a value in some runs are averaged over the runs that gave one:\n" +
           text;
}

// Name and type plus six figures make the eight cells of QueueHeaders.
tCells queueRow(const tResultsSource::tElement &element, cMeansCursor &cursor)
{
    tCells row{element.name, element.typeName};
    for (int k = 0; k < kQueueValues; ++k)
        row.push_back(fixed2(cursor.Next()));
    return row;
}

// The current instances are a fixed "0" that takes nothing from the cursor. The first figure goes
// before it and the other eight after it, hence the loop from 1: eleven cells, as in
// ActivityHeaders.
tCells activityRow(const tResultsSource::tElement &element, cMeansCursor &cursor)
{
    tCells row{element.name, general(cursor.Next()), "0"};
    for (int k = 1; k < kActivityValues; ++k)
        row.push_back(general(cursor.Next()));
    return row;
}

// Has to run before any table row is built, because it takes the first figures: SimTime, then one
// per result name.
std::string summaryText(const tResultsSource &source, bool single, cMeansCursor &cursor)
{
    std::string text = single ? "Simulation has ended. \nSimTime = "
                              : "The following results are the averages of multiple simulation "
                                "runs. \nAverage SimTime = ";
    text += general(cursor.Next()) + '\n';
    for (const std::string &name : source.resultNames)
        text += name + " : " + general(cursor.Next()) + '\n';
    if (!single)
        text += partialCounts(source);
    return text;
}
} // namespace

tResultsSource tResultsSource::FromNetwork(cNetwork &network)
{
    tResultsSource source;
    source.runs = network.GetNumRuns();
    source.means = network.GetRunOutput().Means();
    source.columns = network.GetRunOutput().ColumnNames();
    source.definedCounts = network.GetRunOutput().DefinedCounts();
    source.replications = network.GetRunOutput().ReplicationCount();
    source.replicationRows = GetReplications(network);
    source.endReason = network.RunEndText(source.runs > 1);
    if (source.runs > 1)
        source.replicationsNote = network.GetRunOutput().ReplicationsNote();
    // Only the names are taken; the figures shown come from the means, which must hold them in
    // this same order.
    for (const auto &[name, text] : network.Results())
        source.resultNames.push_back(name);
    for (const auto &[name, element] : network.GetElements()) {
        // An element that is neither a queue nor an activity is left out, so it must have no
        // figures in the means row either.
        const tElementView *view = network.FindView(name);
        if (view && view->queue) {
            const cResType *type = view->queue->GetResType();
            source.elements.push_back({name, true, type ? type->GetName() : std::string()});
        } else if (view && view->activity) {
            source.elements.push_back({name, false, {}});
        }
    }
    return source;
}

tResultsContent cResultsTables::Build(const tResultsSource &source)
{
    tResultsContent content;
    content.single = source.runs == 1;
    content.title = content.single ? "Single Simulation Results" : "Multiple Simulation Results";
    // One cursor serves the summary and all the rows. With one result, one queue and one activity
    // it reads 1 + 1 + 6 + 9 = 17 figures.
    cMeansCursor cursor(source.means);
    content.summary = summaryText(source, content.single, cursor);
    content.endReason = source.endReason;
    content.replicationsNote = source.replicationsNote;
    // Queues and activities may alternate here. They are read in this order and only then sorted
    // into their two tables, so looping over one kind at a time would mix up the figures.
    for (const tResultsSource::tElement &element : source.elements) {
        if (element.queue) {
            content.queueRows.push_back(queueRow(element, cursor));
            content.queueCsv += csvLine(content.queueRows.back());
        } else {
            content.activityRows.push_back(activityRow(element, cursor));
            content.activityCsv += csvLine(content.activityRows.back());
        }
    }
    return content;
}

const std::string &cResultsTables::NoValue()
{
    static const std::string dash = "\xE2\x80\x93"; // U+2013
    return dash;
}

// The line break inside a header matters: cResultsText splits the cell there into its two header
// rows.
const tCells &cResultsTables::QueueHeaders()
{
    static const tCells headers{"Queue\nName",      "Resource\nType",  "Current\nCount",
                                "Total\nCount",     "Average\nWait",   "Average\nContent",
                                "Minimum\nContent", "Maximum\nContent"};
    return headers;
}

const tCells &cResultsTables::ActivityHeaders()
{
    static const tCells headers{"Activity\nName",    "Total\nInstances",   "Current\nInstances",
                                "Average\nDuration", "Std.Dev.\nDuration", "Minimum\nDuration",
                                "Maximum\nDuration", "Average\nInterval",  "Std. Dev.\nInterval",
                                "Minimum\nInterval", "Maximumn\nInterval"};
    return headers;
}

// Starts with a line break to set the block off from the text before it. The names follow the cell
// order of queueRow.
const std::string &cResultsTables::QueueCsvHeader()
{
    static const std::string header =
        "\n*QueueName*,*ResourceType*,*CurrentCount*,*TotalCount*,*AverageWait*,"
        "*AverageContent*,*MinimumContent*,*MaximumContent*\n";
    return header;
}

// Same layout as the queue header, with the eleven columns of activityRow.
const std::string &cResultsTables::ActivityCsvHeader()
{
    static const std::string header =
        "\n*ActName*,*TotalInstances*,*CurrentInstances*,*AverageDuration*,*StdDevDuration*,"
        "*MinimumDuration*,*MaximumDuration*,*AverageInterval*,*StdDevInterval*,"
        "*MinimumInterval*,*MaximumInterval*\n";
    return header;
}
