// A lone function of numbers. A Uniform or Triangular whose parameters pass their check is
// prepared when compiled (the same differences and threshold, the same order of operations)
// and drawn without a call per step, its six-decimal rounding inline; any other is its function
// row called with the values it holds. Benchmark: expression_bench (EvaluateText Uniform,
// Triangular) and bench/compare.py; differential tests: tests/language/fastpath_test.cpp
// (PreparedSamples...) and tests/language/random_test.cpp (PreparedSampleIsTheFunctionRow...).
#include "language/DrawPrepared.h"
#include "language/cExpression.h"
#include "language/cPlans.h"

namespace {

class cSamplePlan final : public cPlan
{
public:
    explicit cSamplePlan(const tStep &call)
        : cPlan(&Call)
        , m_call(call)
    {
        if (PrepareSample(call.operation, call.values, m_sample))
            SetRun(ChooseDraw());
    }

    double Slow(const cExpression &expression, std::string_view) override
    {
        return RunCall(expression);
    }
    std::unique_ptr<cPlan> Clone() const override { return std::make_unique<cSamplePlan>(*this); }

private:
    static double Call(cPlan &plan, const cExpression &expression, std::string_view contextName)
    {
        if (MayAnswer())
            return static_cast<cSamplePlan &>(plan).RunCall(expression);
        return expression.EvaluateFully(contextName);
    }

    // Nothing in a prepared sample throws; its kind is told when chosen. tInRange: every value
    // the sample gives lies where Round6InRange applies.
    template <tPreparedSample::eKind tKind, bool tInRange>
    static double Draw(cPlan &plan, const cExpression &expression, std::string_view contextName)
    {
        if (!MayAnswer())
            return expression.EvaluateFully(contextName);
        using enum tPreparedSample::eKind;
        const tPreparedSample &sample = static_cast<const cSamplePlan &>(plan).m_sample;
        const double value = tKind == Triangular && tInRange
                                 ? DrawOrdinaryTriangular(sample, CurrentStreams())
                                 : DrawPrepared<tKind>(sample, CurrentStreams());
        return tInRange ? cNumberText::Round6InRange(value) : cNumberText::Round6Positive(value);
    }

    // For its kind, and whether its values are of ordinary size: with both ends from 2^-20 to
    // 2^20, a sample lies between them but for roundings far smaller than the margin of 2^-21
    // that the six-decimal rounding leaves.
    tRun ChooseDraw() const
    {
        using enum tPreparedSample::eKind;
        const auto ordinary = [](double end) { return end >= 0x1p-20 && end <= 0x1p20; };
        const bool inRange = ordinary(m_sample.min) && ordinary(m_sample.max);
        if (m_sample.kind == Uniform)
            return inRange ? &Draw<Uniform, true> : &Draw<Uniform, false>;
        return inRange ? &Draw<Triangular, true> : &Draw<Triangular, false>;
    }

    // Apart, so that the quick path keeps no frame.
    [[gnu::noinline]] double RunCall(const cExpression &expression) const
    {
        return expression.WithDetail([this] {
            return cNumberText::Round6(m_call.function(m_call.values, CurrentStreams()));
        });
    }

    tStep m_call;
    tPreparedSample m_sample;
};

} // namespace

std::unique_ptr<cPlan> MakeSamplePlan(const tStep &call)
{
    return std::make_unique<cSamplePlan>(call);
}
