/*
 * Turns the result rows of a simulation run or experiment into productivity and cost figures. Each
 * replication's row is first worked into rates, equipment shares and costs, then these are
 * flattened into named values and summarised across the replications by position. The bottleneck
 * sentence is built last, from the summarised means and the links between queues and Combis. A
 * value that cannot be had travels as NaN through the arithmetic and is dropped only at the
 * summary, so one gap does not spoil the other replications. The run and experiment entry points
 * only gather rows and units and share the same path.
 */
#include "language/cProductivity.h"

#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"
#include "language/cExperimentResults.h"
#include "language/cReplicationStats.h"
#include "language/cResults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Looks a value up by column name, the row being parallel to the columns. A name that is not
// there, or a row too short to reach it, gives NaN rather than an error; with duplicate names the
// first one counts.
double ColumnValue(const std::vector<std::string> &columns, const std::vector<double> &row,
                   const std::string &name)
{
    const auto it = std::find(columns.begin(), columns.end(), name);
    const auto index = std::size_t(it - columns.begin());
    return it == columns.end() || index >= row.size() ? kNaN : row[index];
}

// An activity is measured by its instance count, so one named Haul reads the column Haul.TotInst;
// other kinds use the name as the full column name. The None kind is not handled here, so callers
// test for it first.
std::string ProductionColumn(const tPlannerSettings &settings)
{
    if (settings.production == tPlannerSettings::eProduction::Activity)
        return settings.productionName + ".TotInst";
    return settings.productionName;
}

// When no replication has a value the mean is NaN, which the bottleneck search tests for. With a
// single value the mean stands but the half width is NaN.
tFigureSummary Summarize(const std::string &name, const std::vector<double> &values)
{
    // A figure without a value in a replication (no production, say) is left out of its
    // statistics, as the results columns are.
    std::vector<double> defined;
    for (double value : values)
        if (!std::isnan(value))
            defined.push_back(value);
    const tColumnSummary column = SummarizeColumn(name, defined);
    return {name, column.mean, column.halfWidth};
}

// Takes a share, not a percentage: 0.856 becomes 86%.
std::string Percent(double share)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", share * 100.0);
    return text;
}

std::string Fixed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

// Collects the queues with the Combis that their outgoing links lead to. Links to other successors
// are skipped, so a queue may end with an empty list.
tProductivityModel tProductivityModel::From(const cNetwork &network)
{
    tProductivityModel model;
    for (const auto &[name, element] : network.GetElements()) {
        const cNodeQueue *queue = network.FindView(name)->queue;
        if (!queue)
            continue;
        // A queue without a resource type is kept, under an empty type name, because its average
        // wait is still reported.
        tQueue entry{name, queue->GetResType() ? queue->GetResType()->GetName() : "", {}};
        for (const cLink *link : queue->GetOutLinkList())
            if (const cNodeActCombi *combi = link->GetSuccessorCombi())
                entry.drawnBy.push_back(combi->Name());
        model.queues.push_back(std::move(entry));
    }
    return model;
}

// None is tested first, since the column name means nothing for it.
bool HasProduction(const tPlannerSettings &settings, const std::vector<std::string> &columns)
{
    return settings.production != tPlannerSettings::eProduction::None &&
           std::find(columns.begin(), columns.end(), ProductionColumn(settings)) != columns.end();
}

tProductivityFigures ComputeProductivity(const tPlannerSettings &settings,
                                         const tProductivityModel &model,
                                         const std::vector<std::string> &columns,
                                         const std::vector<double> &row, const tUnitsByType &units)
{
    tProductivityFigures figures;
    // The first column of a row is read as the simulation time. An empty row gives zero hours,
    // hence no rate.
    const double simTime = row.empty() ? 0.0 : row[0];
    figures.hours = simTime / settings.timeUnitsPerHour;
    figures.production = settings.production == tPlannerSettings::eProduction::None
                             ? kNaN
                             : ColumnValue(columns, row, ProductionColumn(settings));
    // With 480 time units at 60 per hour there are 8 hours, so a production of 400 gives 50 per
    // hour. NaN production stays NaN.
    figures.productionPerHour = figures.hours > 0.0 ? figures.production / figures.hours : kNaN;

    // Every type with a cost adds to the total, but only those marked as equipment get shares. A
    // type absent from the units counts as zero units and costs nothing.
    for (const auto &[type, cost] : settings.typeCosts) {
        const auto held = units.find(type);
        const double count = held == units.end() ? 0.0 : held->second;
        figures.totalCostPerHour += count * cost.perHour;
        if (!cost.equipment)
            continue;
        // Idle is what the type's queues hold on average, busy the rest of its units.
        double idleUnits = 0.0;
        // A type may wait in several queues, so their average contents are added. One missing
        // column makes the sum NaN, and with it both shares.
        for (const tProductivityModel::tQueue &queue : model.queues)
            if (queue.type == type)
                idleUnits += ColumnValue(columns, row, queue.name + ".AveCont");
        tEquipmentFigures equipment{type, count, kNaN, kNaN, count * cost.perHour};
        // With 4 units and queues holding 0.6 and 0.4 on average, idle is 1.0 / 4 = 0.25 and busy
        // 0.75. Without units both stay NaN instead of dividing by zero.
        if (count > 0.0) {
            equipment.idle = idleUnits / count;
            equipment.busy = 1.0 - equipment.idle;
        }
        figures.equipment.push_back(equipment);
    }
    // The comparison is false for NaN as well as zero, so both give NaN. A fleet costing 100 per
    // hour that makes 50 per hour costs 2 per unit.
    figures.unitCost = figures.productionPerHour > 0.0
                           ? figures.totalCostPerHour / figures.productionPerHour
                           : kNaN;
    // Each queue gets an entry even when its column is missing, which keeps the named lists of all
    // replications of one model equally long.
    for (const tProductivityModel::tQueue &queue : model.queues)
        figures.queueWaits[queue.name] = ColumnValue(columns, row, queue.name + ".AveWait");
    return figures;
}

// The order matters: the summary pairs the values of different replications by position, not by
// name. A figure added here must therefore appear in every replication or in none.
std::vector<std::pair<std::string, double>> tProductivityFigures::Named() const
{
    std::vector<std::pair<std::string, double>> named{{"Production", production},
                                                      {"ProductionPerHour", productionPerHour}};
    for (const tEquipmentFigures &e : equipment) {
        named.emplace_back(e.type + ".Units", e.units);
        named.emplace_back(e.type + ".Busy", e.busy);
        named.emplace_back(e.type + ".Idle", e.idle);
        named.emplace_back(e.type + ".CostPerHour", e.costPerHour);
    }
    named.emplace_back("TotalCostPerHour", totalCostPerHour);
    named.emplace_back("UnitCost", unitCost);
    for (const auto &[queue, wait] : queueWaits)
        named.emplace_back(queue + ".AveWait", wait);
    return named;
}

const tFigureSummary *tProductivitySummary::Find(std::string_view name) const
{
    for (const tFigureSummary &figure : figures)
        if (figure.name == name)
            return &figure;
    return nullptr;
}

tProductivitySummary SummarizeProductivity(const tProductivityModel &model,
                                           const std::vector<tProductivityFigures> &replications)
{
    tProductivitySummary summary;
    summary.replications = int(replications.size());
    if (replications.empty())
        return summary;
    // The first replication supplies the names for all, which holds because they share the same
    // settings and model.
    const auto names = replications.front().Named();
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<double> values;
        for (const tProductivityFigures &figures : replications) {
            const auto named = figures.Named();
            if (i < named.size())
                values.push_back(named[i].second);
        }
        // The search below keeps pointers into this vector, so nothing may be added to it after
        // this loop.
        summary.figures.push_back(Summarize(names[i].first, values));
    }

    // The bottleneck: the busiest equipment type, and the queue of another equipment type,
    // drawn by a Combi that also draws it, whose resources wait longest on average.
    const tFigureSummary *busiest = nullptr;
    std::string busiestType;
    for (const tEquipmentFigures &e : replications.front().equipment) {
        const tFigureSummary *busy = summary.Find(e.type + ".Busy");
        // The strict comparison keeps the earlier type on a tie. A type whose mean is NaN, having
        // had no units for example, cannot be chosen.
        if (busy && !std::isnan(busy->mean) && (!busiest || busy->mean > busiest->mean)) {
            busiest = busy;
            busiestType = e.type;
        }
    }
    if (!busiest)
        return summary;
    // The same Combi may be listed twice here, which is harmless since only its presence is
    // tested.
    std::vector<std::string> drawingBusiest;
    for (const tProductivityModel::tQueue &queue : model.queues)
        if (queue.type == busiestType)
            drawingBusiest.insert(drawingBusiest.end(), queue.drawnBy.begin(), queue.drawnBy.end());
    const tFigureSummary *longest = nullptr;
    std::string longestQueue;
    // The others are the other equipment: a material (a soil pile) waits for the loader too,
    // but that says nothing of the fleet.
    const auto isEquipment = [&](const std::string &type) {
        const auto &types = replications.front().equipment;
        return std::any_of(types.begin(), types.end(),
                           [&](const tEquipmentFigures &e) { return e.type == type; });
    };
    for (const tProductivityModel::tQueue &queue : model.queues) {
        if (queue.type == busiestType || !isEquipment(queue.type))
            continue;
        // One common Combi is enough: there the queue's resources and the busiest type are needed
        // together.
        const bool shares =
            std::any_of(queue.drawnBy.begin(), queue.drawnBy.end(), [&](const std::string &combi) {
                return std::count(drawingBusiest.begin(), drawingBusiest.end(), combi) > 0;
            });
        const tFigureSummary *wait = summary.Find(queue.name + ".AveWait");
        if (shares && wait && !std::isnan(wait->mean) && (!longest || wait->mean > longest->mean)) {
            longest = wait;
            longestQueue = queue.name;
        }
    }
    summary.bottleneck =
        "The bottleneck is " + busiestType + ", busy " + Percent(busiest->mean) + " of the time";
    if (longest)
        summary.bottleneck += "; the others wait longest for it in " + longestQueue +
                              " (average wait " + Fixed(longest->mean) + ")";
    summary.bottleneck += ".";
    return summary;
}

tProductivitySummary SummarizeProductivityRows(const tPlannerSettings &settings,
                                               const tProductivityModel &model,
                                               const std::vector<std::string> &columns,
                                               const std::vector<std::vector<double>> &rows,
                                               const std::vector<tUnitsByType> &units)
{
    std::vector<tProductivityFigures> figures;
    // Units are matched to rows by index. A row without units gets an empty map, so its costs are
    // zero and its shares NaN.
    for (std::size_t i = 0; i < rows.size(); ++i)
        figures.push_back(ComputeProductivity(settings, model, columns, rows[i],
                                              i < units.size() ? units[i] : tUnitsByType{}));
    return SummarizeProductivity(model, figures);
}

tProductivitySummary ProductivityOfRun(cNetwork &network)
{
    const tReplications replications = GetReplications(network);
    return SummarizeProductivityRows(network.PlannerSettings(), tProductivityModel::From(network),
                                     replications.columns, replications.rows,
                                     network.GetRunRecord().UnitsByReplication());
}

std::vector<tProductivitySummary> ProductivityOfExperiment(const tPlannerSettings &settings,
                                                           const tProductivityModel &model,
                                                           const tExperimentResults &results)
{
    std::vector<tProductivitySummary> summaries;
    // A scenario without rows still gets a summary, with zero replications, so that the result's
    // index stays the scenario's index.
    for (std::size_t s = 0; s < results.scenarios.size(); ++s) {
        std::vector<std::vector<double>> rows;
        std::vector<tUnitsByType> units;
        for (const tExperimentRow &row : results.rows)
            if (row.scenario == int(s)) {
                // Row and units are added together to keep the two lists parallel.
                rows.push_back(row.values);
                units.push_back(row.units);
            }
        summaries.push_back(
            SummarizeProductivityRows(settings, model, results.columns, rows, units));
    }
    return summaries;
}
