#pragma once
// An expression's postfix list compiled into steps: one per operator or function, its
// arguments found when compiled (a name, an earlier step's result, or a number), and every
// operator whose arguments are all numbers folded into the number it gives. The steps give
// what the plain walk of the list gives, value for value and error for error; the plans that
// run them (steps, memo, prepared sample) are chosen in cExpressionPlan.cpp.
#include "language/ApplyOperator.h"
#include "language/cFunctions.h"
#include "language/cNumberText.h"
#include "language/cPostfix.h"

#include <cstdint>
#include <string_view>
#include <vector>

// An argument of a step: a name, resolved when the step takes it as the list does; the result
// of an earlier step, in the result slot that step wrote; or a number, a literal or a folded
// constant subexpression.
struct tOperand
{
    static constexpr std::int32_t kNone = -1;

    std::int32_t name = kNone;   // its index in postfix
    std::int32_t result = kNone; // the slot
    double value = 0.0;
};

// One operator or function of the list, its arguments in popping order (last first). The slot
// of its result is the stack depth it would have in the list, less the operands.
struct tStep
{
    eOperation operation = eOperation::Not;
    bool binary = false;   // a two-argument operator, computed in the step loop itself
    bool exact = false;    // the result is 0 or 1, its own six-decimal text
    bool constant = false; // every argument is a number: values holds them all
    std::int32_t argumentCount = 0;
    std::int32_t slot = 0;
    // A function row's implementation; none for an operator that is not binary, which raises
    // "Operator or Function not recognized." once its arguments are taken.
    cFunctions::tImplementation function = nullptr;
    tOperand operands[cExpressionContext::kMaxArguments];
    double values[cExpressionContext::kMaxArguments] = {};
};

class cStepList
{
public:
    // The step results held on the stack of Run; more take the heap.
    static constexpr std::int32_t kLocalResults = 16;

    // False, with no steps, for a list that would fail on its stack (too few arguments, not
    // one value left): the walk raises what it raises.
    bool Build(const std::vector<tToken> &postfix);

    const std::vector<tStep> &Steps() const { return m_steps; }
    // The most step results held at once.
    std::int32_t MaxResults() const { return m_maxResults; }
    // The value of a list whose operators all folded (no steps).
    double Folded() const { return m_folded; }

    // The steps in order, names resolved through the tokens' bindings for contextName.
    double Run(const std::vector<tToken> &postfix, std::string_view contextName) const;

private:
    double RunInto(const tToken *tokens, std::string_view contextName, double *results) const;

    std::vector<tStep> m_steps;
    std::int32_t m_maxResults = 0;
    double m_folded = 0.0;
};
