// A list that walks without a stack error, run as its steps: constants folded, arguments found
// when compiled. Benchmark: expression_bench (EvaluateText LongArithmetic, EvaluateInModel
// NameTimesNumber); differential test: tests/language/fastpath_test.cpp.
#include "language/cExpression.h"
#include "language/cPlans.h"

namespace {

class cStepsPlan final : public cPlan
{
public:
    explicit cStepsPlan(const cStepList &steps)
        : cPlan(&Quick)
        , m_steps(steps)
    { }

    double Slow(const cExpression &expression, std::string_view contextName) override
    {
        return m_steps.Run(expression.Postfix().Tokens(), contextName);
    }
    std::unique_ptr<cPlan> Clone() const override { return std::make_unique<cStepsPlan>(*this); }

private:
    // The steps may raise: they run where the text is added to the failure.
    static double Quick(cPlan &, const cExpression &expression, std::string_view contextName)
    {
        return expression.EvaluateFully(contextName);
    }

    cStepList m_steps;
};

} // namespace

std::unique_ptr<cPlan> MakeStepsPlan(const cStepList &steps)
{
    return std::make_unique<cStepsPlan>(steps);
}
