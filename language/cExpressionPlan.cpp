#include "language/cExpressionPlan.h"

#include "language/cExpression.h"
#include "language/cPlans.h"

namespace {

// The plain evaluator, for a remote value, a list that fails on its stack, and no text.
class cGeneralPlan final : public cPlan
{
public:
    cGeneralPlan()
        : cPlan(&Quick)
    { }

    double Slow(const cExpression &expression, std::string_view contextName) override
    {
        return expression.EvaluatePlain(contextName);
    }
    std::unique_ptr<cPlan> Clone() const override { return std::make_unique<cGeneralPlan>(); }

private:
    static double Quick(cPlan &, const cExpression &expression, std::string_view contextName)
    {
        return expression.EvaluateFully(contextName);
    }
};

} // namespace

// One plan per expression, for its shape. The thread rules:
// - constant, steps, general and a prepared sample keep nothing between evaluations: any
//   thread, any number at once (a sample draws through cRandomStreams, whose locking decides);
// - a field remembers the field its name's binding found, and a memo its fields, operands and
//   result (an integer sum the fields it adds): they learn and write on the user-interface
//   thread only, and only read while IF conditions are evaluated side by side
//   (tNameBindingFreeze), when they answer what the steps would;
// - the bindings of the names themselves follow the same rule (cNameBinding).
std::unique_ptr<cPlan> ChoosePlan(const cPostfix &postfix)
{
    const std::vector<tToken> &tokens = postfix.Tokens();
    if (postfix.IsRemote() || tokens.empty())
        return std::make_unique<cGeneralPlan>();
    if (tokens.size() == 1 && tokens.front().kind == tToken::eKind::Number)
        return MakeConstantPlan(tokens.front().value);
    if (tokens.size() == 1 && tokens.front().kind == tToken::eKind::Name)
        return MakeFieldPlan();
    cStepList steps;
    if (!steps.Build(tokens))
        return std::make_unique<cGeneralPlan>();
    if (steps.Steps().empty())
        return MakeConstantPlan(steps.Folded());
    const tStep &first = steps.Steps().front();
    if (steps.Steps().size() == 1 && first.constant && first.function)
        return MakeSamplePlan(first);
    if (std::unique_ptr<cPlan> memo = MakeMemoPlan(steps, tokens))
        return memo;
    return MakeStepsPlan(steps);
}
