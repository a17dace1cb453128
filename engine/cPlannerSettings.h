#pragma once
// What a planner adds to a model to read its results as production and cost: a cost rate and
// an equipment mark per resource type, the result that counts as production, its unit name
// and how many of the model's time units make an hour. Plain data, kept by the network and
// stored in the model file in records of their own.
#include <map>
#include <string>
#include <string_view>

struct tTypeCost
{
    // Cost of one unit of the type for one hour.
    double perHour = 0.0;
    bool equipment = false;
    bool operator==(const tTypeCost &) const = default;
};

struct tPlannerSettings
{
    enum class eProduction { None, Result, Activity };

    std::map<std::string, tTypeCost, std::less<>> typeCosts;
    // An ADDTORESULTS entry's value, or an activity's total instances.
    eProduction production = eProduction::None;
    std::string productionName;
    std::string unitName = "unit";
    double timeUnitsPerHour = 1.0;

    bool operator==(const tPlannerSettings &) const = default;
    bool IsEmpty() const { return *this == tPlannerSettings{}; }
    const tTypeCost *FindCost(std::string_view type) const
    {
        const auto it = typeCosts.find(type);
        return it == typeCosts.end() ? nullptr : &it->second;
    }
    // A type renamed: its cost follows it.
    void RenameType(const std::string &from, const std::string &to)
    {
        auto node = typeCosts.extract(from);
        if (node.empty() || typeCosts.count(to))
            return;
        node.key() = to;
        typeCosts.insert(std::move(node));
    }
};
