// A lone number or a list whose operators all fold into one: its value.
#include "language/cExpression.h"
#include "language/cPlans.h"

namespace {

class cConstantPlan final : public cPlan
{
public:
    explicit cConstantPlan(double value)
        : cPlan(&Quick)
        , m_value(value)
    { }

    // EvaluateFully comes here once the nesting limit has been checked; the value was fixed at
    // construction, so the expression and the context name play no part.
    double Slow(const cExpression &, std::string_view) override { return m_value; }
    std::unique_ptr<cPlan> Clone() const override { return std::make_unique<cConstantPlan>(*this); }

private:
    // Handed to the cPlan constructor. When MayAnswer() is false the call goes to EvaluateFully,
    // which comes back through Slow or, with fast paths off, walks the postfix list instead.
    static double Quick(cPlan &plan, const cExpression &expression, std::string_view contextName)
    {
        if (MayAnswer())
            return static_cast<cConstantPlan &>(plan).m_value;
        return expression.EvaluateFully(contextName);
    }

    double m_value;
};

} // namespace

std::unique_ptr<cPlan> MakeConstantPlan(double value)
{
    return std::make_unique<cConstantPlan>(value);
}
