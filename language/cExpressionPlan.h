#pragma once
// How a compiled expression is evaluated: a plan, chosen once for the expression's shape when
// it is compiled (ChoosePlan, in cExpressionPlan.cpp, which also states each plan's thread
// rule). Every plan gives exactly what the plain evaluator (cExpression::EvaluatePlain) gives;
// with the fast paths off (cFastPaths) none of them answers. A plan owns whatever it keeps
// between evaluations.
#include "engine/cFastPaths.h"
#include "engine/tNestedEvaluation.h"

#include <memory>
#include <string_view>

class cExpression;
class cPostfix;

class cPlan
{
public:
    // The quick path: answers from what the plan holds, or hands over to
    // cExpression::EvaluateFully. A plan may choose another as it learns (a memo, for the
    // fields it finds), so that nothing is tested again at every evaluation.
    using tRun = double (*)(cPlan &plan, const cExpression &expression,
                            std::string_view contextName);

    explicit cPlan(tRun run)
        : m_run(run)
    { }
    virtual ~cPlan() = default;

    double Run(const cExpression &expression, std::string_view contextName)
    {
        return m_run(*this, expression, contextName);
    }
    // Past the quick path, with the nesting checked, the fast paths on and the expression's
    // text added to any failure: what the plan does when its quick check does not hold.
    virtual double Slow(const cExpression &expression, std::string_view contextName) = 0;
    virtual std::unique_ptr<cPlan> Clone() const = 0;

protected:
    cPlan(const cPlan &) = default;
    cPlan &operator=(const cPlan &) = default;

    void SetRun(tRun run) { m_run = run; }
    // Below the nesting limit with the fast paths on, one comparison for both.
    static bool MayAnswer() { return tNestedEvaluation::Depth() < cFastPaths::ShortcutDepth(); }

private:
    tRun m_run;
};

std::unique_ptr<cPlan> ChoosePlan(const cPostfix &postfix);
