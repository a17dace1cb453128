#pragma once
// The plans ChoosePlan chooses from, each in a file of its own (cConstantPlan.cpp, ...). Only
// cExpressionPlan.cpp includes this.
#include "language/cExpressionPlan.h"
#include "language/cStepList.h"

#include <memory>

// A number: a lone literal, or a list whose operators all fold into one.
std::unique_ptr<cPlan> MakeConstantPlan(double value);
// A lone name, read through its binding; a field while the binding holds.
std::unique_ptr<cPlan> MakeFieldPlan();
// A lone function of numbers (call.constant, call.function): a prepared Uniform or
// Triangular when its check passes, else the function row called with the values it holds.
std::unique_ptr<cPlan> MakeSamplePlan(const tStep &call);
// Steps of binary operators over at most four names that turn out to be fields, which
// remember their operands and result; null when the steps do not qualify.
std::unique_ptr<cPlan> MakeMemoPlan(const cStepList &steps, const std::vector<tToken> &postfix);
// Any other list that walks without a stack error.
std::unique_ptr<cPlan> MakeStepsPlan(const cStepList &steps);
