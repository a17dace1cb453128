#pragma once
// The planner's figures of a run: production per hour, for every equipment type its units,
// busy and idle shares and cost per hour, the total cost per hour, the cost per unit of
// production, and the bottleneck. Worked out per replication from its results row, then
// summarised over the replications (mean and 95% interval of every figure). No Qt.
#include "engine/cPlannerSettings.h"

#include <map>
#include <string>
#include <vector>

class cNetwork;
struct tExperimentResults;

// What the figures need of the model: its queues, their types and the Combis that draw from
// them.
struct tProductivityModel
{
    struct tQueue
    {
        std::string name;
        std::string type;
        std::vector<std::string> drawnBy;
    };
    std::vector<tQueue> queues;

    static tProductivityModel From(const cNetwork &network);
};

struct tEquipmentFigures
{
    std::string type;
    double units = 0.0;
    double busy = 0.0; // share of the time, 0 to 1
    double idle = 0.0;
    double costPerHour = 0.0;
};

// One replication's figures.
struct tProductivityFigures
{
    double hours = 0.0;
    double production = 0.0;
    double productionPerHour = 0.0;
    // Equipment types in name order.
    std::vector<tEquipmentFigures> equipment;
    double totalCostPerHour = 0.0;
    // Not a number when nothing was produced.
    double unitCost = 0.0;
    // Each queue's average wait, for the bottleneck.
    std::map<std::string, double> queueWaits;

    // The figures as named values in a fixed order ("ProductionPerHour", "Truck.Busy" ...), so
    // they summarise as the results columns do.
    std::vector<std::pair<std::string, double>> Named() const;
};

using tUnitsByType = std::map<std::string, double, std::less<>>;

tProductivityFigures ComputeProductivity(const tPlannerSettings &settings,
                                         const tProductivityModel &model,
                                         const std::vector<std::string> &columns,
                                         const std::vector<double> &row, const tUnitsByType &units);

// One figure over the replications.
struct tFigureSummary
{
    std::string name;
    double mean = 0.0;
    // Half the width of the 95% interval of the mean; not a number below two replications.
    double halfWidth = 0.0;
};

struct tProductivitySummary
{
    int replications = 0;
    std::vector<tFigureSummary> figures;
    // The bottleneck in one sentence; empty when no equipment type is marked.
    std::string bottleneck;

    const tFigureSummary *Find(std::string_view name) const;
};

// Summarises the replications of one scenario (all of the same model).
tProductivitySummary SummarizeProductivity(const tProductivityModel &model,
                                           const std::vector<tProductivityFigures> &replications);

// The figures of every row of one scenario (rows as the results have them, with the units
// each replication started with), summarised.
tProductivitySummary SummarizeProductivityRows(const tPlannerSettings &settings,
                                               const tProductivityModel &model,
                                               const std::vector<std::string> &columns,
                                               const std::vector<std::vector<double>> &rows,
                                               const std::vector<tUnitsByType> &units);
// The figures of the network's last run command, over its replications.
tProductivitySummary ProductivityOfRun(cNetwork &network);
// One summary per scenario of an experiment of the model.
std::vector<tProductivitySummary> ProductivityOfExperiment(const tPlannerSettings &settings,
                                                           const tProductivityModel &model,
                                                           const tExperimentResults &results);

// The settings name a production the results can give.
bool HasProduction(const tPlannerSettings &settings, const std::vector<std::string> &columns);
