// A lone name, read through its binding. A binding that reads a field for the context it was
// made for is kept here too, with that context's characters and the generation it holds for,
// so that the next read goes to the field without the token. Benchmark: expression_bench
// (EvaluateInModel PredNodeCurCount, DrawCount); differential test:
// tests/language/fastpath_test.cpp.
#include "language/cExpression.h"
#include "language/cPlans.h"

namespace {

class cFieldPlan final : public cPlan
{
public:
    cFieldPlan()
        : cPlan(&Name)
    { }

    // Resolves and, unless bindings are frozen, looks for a field to keep.
    double Slow(const cExpression &expression, std::string_view contextName) override
    {
        const tToken &token = expression.Postfix().Tokens().front();
        const double value = token.binding.Resolve(token.text, contextName);
        if (!tNameBindingFreeze::IsActive())
            ChooseField(token);
        return value;
    }
    std::unique_ptr<cPlan> Clone() const override { return std::make_unique<cFieldPlan>(*this); }

private:
    // A field read needs no call; nothing here throws, so that it needs no handler and no
    // frame.
    static double Name(cPlan &, const cExpression &expression, std::string_view contextName)
    {
        double value;
        if (MayAnswer() &&
            expression.Postfix().Tokens().front().binding.ReadField(contextName, value))
            return value;
        return expression.EvaluateFully(contextName);
    }

    // Without the token, its binding's generation and its kind (tInt: an int field); any
    // other context, and a field that no longer holds, are left to Name.
    template <bool tInt>
    static double Field(cPlan &plan, const cExpression &expression, std::string_view contextName)
    {
        const cFieldPlan &field = static_cast<const cFieldPlan &>(plan);
        if (MayAnswer() && field.m_generation == cNameGeneration::Current() &&
            contextName.data() == field.m_context && contextName.size() == field.m_size)
            return tInt ? *static_cast<const int *>(field.m_field)
                        : *static_cast<const double *>(field.m_field);
        return Name(plan, expression, contextName);
    }

    void ChooseField(const tToken &token)
    {
        bool isInt = false;
        m_field = token.binding.QuickField(isInt, m_context, m_size);
        if (!m_field) {
            SetRun(&Name);
            return;
        }
        m_generation = cNameGeneration::Current();
        SetRun(isInt ? &Field<true> : &Field<false>);
    }

    const void *m_field = nullptr;
    const char *m_context = nullptr;
    std::size_t m_size = 0;
    std::uint64_t m_generation = ~std::uint64_t(0);
};

} // namespace

std::unique_ptr<cPlan> MakeFieldPlan()
{
    return std::make_unique<cFieldPlan>();
}
