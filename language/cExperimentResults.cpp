/*
 * Turns the rows of replications into statistics per scenario and into two CSV texts.
 * ExperimentFromReplications wraps a single multiple run and takes over its finished summary; for
 * rows gathered otherwise, Summarize has to run before SummaryCsv, which prints the stored
 * summaries and does not look at the rows. Both texts build their lines with the same helpers, so
 * the parameter names in the header line up with the scenario values below. A row's scenario
 * number is used as an index without a check and must lie within scenarios.
 */
#include "language/cExperimentResults.h"

#include "language/cResults.h"

#include <charconv>
#include <cmath>

namespace {

// A name as a CSV cell: quoted when it holds a separator, a quote or a line break.
std::string Cell(const std::string &text)
{
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        // An inner quote is doubled, so a"b becomes "a""b" and a CSV reader sees one quote inside
        // the cell.
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

void AppendScenario(std::string &line, const tExperimentResults &results, int scenario)
{
    // The last value gets its comma too, because fixed cells follow; a scenario without parameters
    // adds nothing, not even a comma.
    for (double value : results.scenarios[std::size_t(scenario)]) {
        line += ExportNumber(value);
        line += ',';
    }
}

void AppendHeader(std::string &text, const std::vector<std::string> &parameters,
                  std::initializer_list<const char *> fixed)
{
    for (const std::string &name : parameters)
        text += Cell(name) + ',';
    bool first = true;
    // Commas stand only between the fixed names, so the caller can end the line here or go on with
    // a comma before each further column.
    for (const char *name : fixed) {
        if (!first)
            text += ',';
        text += name;
        first = false;
    }
}

} // namespace

std::string ExportNumber(double value)
{
    // An infinite or not-a-number value leaves its cell empty but keeps the separators, so later
    // cells stay in their columns.
    if (!std::isfinite(value))
        return {};
    char buffer[32];
    // The shortest form of a double takes at most 24 characters, so 32 always suffice. No
    // terminating zero is written, hence the end is taken from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void tExperimentResults::Summarize()
{
    summaries.assign(scenarios.size(), {});
    // Grouping first lets the rows of different scenarios come in any order; within one scenario
    // their order is kept. A scenario without rows still gets its entry, made from an empty list.
    std::vector<std::vector<std::vector<double>>> byScenario(scenarios.size());
    for (const tExperimentRow &row : rows)
        byScenario[std::size_t(row.scenario)].push_back(row.values);
    for (std::size_t s = 0; s < scenarios.size(); ++s)
        summaries[s] = SummarizeRows(columns, byScenario[s]);
}

tExperimentResults ExperimentFromReplications(const tReplications &replications)
{
    tExperimentResults results;
    // One scenario with no values: index 0, which the rows below keep by default, is valid and
    // prints no parameter cells.
    results.scenarios.assign(1, {});
    results.columns = replications.columns;
    for (std::size_t k = 0; k < replications.rows.size(); ++k) {
        tExperimentRow row;
        row.replication = int(k + 1);
        // With fewer seeds than rows, the remaining rows get seed 0.
        row.seed = k < replications.seeds.size() ? replications.seeds[k] : 0;
        row.values = replications.rows[k];
        results.rows.push_back(std::move(row));
    }
    results.summaries.assign(1, replications.summary);
    return results;
}

std::string ReplicationsCsv(const tExperimentResults &results)
{
    std::string text;
    AppendHeader(text, results.parameters, {"replication", "seed"});
    for (const std::string &column : results.columns)
        text += ',' + Cell(column);
    text += '\n';
    for (const tExperimentRow &row : results.rows) {
        AppendScenario(text, results, row.scenario);
        text += std::to_string(row.replication) + ',' + std::to_string(row.seed);
        for (double value : row.values)
            text += ',' + ExportNumber(value);
        text += '\n';
    }
    return text;
}

std::string SummaryCsv(const tExperimentResults &results)
{
    std::string text;
    AppendHeader(text, results.parameters, {"column", "n", "mean", "sd", "ci95", "min", "max"});
    text += '\n';
    for (std::size_t s = 0; s < results.summaries.size(); ++s) {
        for (const tColumnSummary &c : results.summaries[s]) {
            AppendScenario(text, results, int(s));
            text += Cell(c.name) + ',' + std::to_string(c.count);
            // This order must match the header names sd, ci95, min and max after mean; halfWidth
            // is the ci95 column.
            for (double value : {c.mean, c.sd, c.halfWidth, c.min, c.max})
                text += ',' + ExportNumber(value);
            text += '\n';
        }
    }
    return text;
}
