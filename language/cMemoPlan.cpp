// Steps of binary operators over at most four names that turn out to be fields whatever the
// context: the result follows from the operand values, so the last operands and result are
// kept, and an evaluation whose fields hold the same bits gives that result without the
// steps. The check is chosen for the number and type of the fields once they are found (the
// generation first, then the fields' bits folded into one word; a hit writes nothing); two int
// fields added or subtracted are an integer sum instead (cIntSum.h). A miss runs the steps over
// one table of values. Benchmark: expression_bench (EvaluateInModel EndConditionChanging,
// NameTimesNumber); differential test: tests/language/fastpath_test.cpp (MemoFollows...,
// MemoIsLeftAlone...).
#include "language/cExpression.h"
#include "language/cIntSum.h"
#include "language/cPlans.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::int32_t kMemoNames = 4;
// The memo's own form of the steps reads and writes one table of values: the names' operands
// first, then the step results, then the numbers.
constexpr std::int32_t kMemoValues = 32;

struct tMemoStep
{
    eOperation operation = eOperation::Not;
    bool exact = false;
    std::uint8_t a = 0; // the first operand's place in the table
    std::uint8_t b = 0;
    std::uint8_t slot = 0;
};

enum class eMemoFields : std::uint8_t { Mixed, Ints, Doubles };

class cMemoPlan final : public cPlan
{
public:
    explicit cMemoPlan(const cStepList &steps)
        : cPlan(&Check<0, eMemoFields::Mixed>)
        , m_steps(steps)
    { }

    // False when the steps do not qualify: an operator that is not binary, too many names or
    // results, a table too small.
    bool Build(const std::vector<tToken> &postfix);

    // The steps resolve every name; the fields are found anew once they succeed.
    double Slow(const cExpression &expression, std::string_view contextName) override;
    std::unique_ptr<cPlan> Clone() const override { return std::make_unique<cMemoPlan>(*this); }

private:
    // No generation is all ones.
    static constexpr std::uint64_t kInvalid = ~std::uint64_t(0);

    // The fields' bits are compared as they are read; the steps read them again. tNames is
    // the number of names, 0 for any; tFields tells the type of every field when they are all
    // of one.
    template <std::int32_t tNames, eMemoFields tFields>
    static double Check(cPlan &plan, const cExpression &expression, std::string_view contextName)
    {
        cMemoPlan &memo = static_cast<cMemoPlan &>(plan);
        if (!MayAnswer() || !memo.Usable())
            return expression.EvaluateFully(contextName);
        const std::int32_t names = tNames != 0 ? tNames : memo.m_names;
        std::uint64_t differ = 0;
        for (std::int32_t i = 0; i < names; ++i)
            differ |= memo.ReadField<tFields>(i) ^ memo.m_operands[i];
        return differ == 0 ? memo.m_result : memo.RunMemoSteps<tNames, tFields>(expression);
    }

    // The fields hold, all ints (read as RunMemoSteps reads them, as doubles). Nothing is
    // written, so that this holds while IF conditions are evaluated side by side as well, and
    // gives what the steps would give then.
    template <bool tCompared, bool tSubtract>
    static double Sum(cPlan &plan, const cExpression &expression, std::string_view contextName)
    {
        const cMemoPlan &memo = static_cast<const cMemoPlan &>(plan);
        if (!MayAnswer() || memo.m_generation != cNameGeneration::Current())
            return expression.EvaluateFully(contextName);
        return memo.m_sum.Evaluate<tCompared, tSubtract>();
    }

    [[gnu::always_inline]] bool Usable() const
    {
        return m_generation == cNameGeneration::Current() && !tNameBindingFreeze::IsActive();
    }
    // An int's bits zero-extended, a double's as they are.
    template <eMemoFields tFields>
    [[gnu::always_inline]] std::uint64_t ReadField(std::int32_t i) const
    {
        const bool isInt =
            tFields == eMemoFields::Mixed ? m_isInt[i] : tFields == eMemoFields::Ints;
        return isInt ? std::uint32_t(*static_cast<const int *>(m_fields[i]))
                     : std::bit_cast<std::uint64_t>(*static_cast<const double *>(m_fields[i]));
    }
    // The value that ReadField's bits stand for.
    template <eMemoFields tFields>
    [[gnu::always_inline]] double Operand(std::int32_t i, std::uint64_t bits) const
    {
        const bool isInt =
            tFields == eMemoFields::Mixed ? m_isInt[i] : tFields == eMemoFields::Ints;
        return isInt ? double(std::int32_t(std::uint32_t(bits))) : std::bit_cast<double>(bits);
    }

    template <std::int32_t tNames, eMemoFields tFields>
    double RunMemoSteps(const cExpression &expression);
    bool FindFields(const std::vector<tToken> &postfix);
    tRun ChooseCheck();
    bool PrepareSum();

    cStepList m_steps;
    std::vector<tMemoStep> m_memoSteps;
    // The names compared, by their indices in postfix.
    std::int32_t m_names = 0;
    std::int32_t m_nameIndex[kMemoNames] = {};
    const void *m_fields[kMemoNames] = {};
    bool m_isInt[kMemoNames] = {};
    // The fields' bits when the result was worked out.
    std::uint64_t m_operands[kMemoNames] = {};
    double m_result = 0.0;
    // The name generation the fields were found in; kInvalid while no result holds.
    std::uint64_t m_generation = kInvalid;
    double m_values[kMemoValues] = {};
    cIntSum m_sum;
};

// Only operators and names that turn out to be fields: the result follows from the operand
// values. Few names, so that comparing them stays cheaper than the steps. The numbers are
// written into the table once, here.
bool cMemoPlan::Build(const std::vector<tToken> &postfix)
{
    if (m_steps.MaxResults() > cStepList::kLocalResults)
        return false;
    for (const tStep &step : m_steps.Steps())
        if (!step.binary)
            return false;
    for (std::size_t i = 0; i < postfix.size(); ++i) {
        if (postfix[i].kind != tToken::eKind::Name)
            continue;
        if (m_names == kMemoNames)
            return false;
        m_nameIndex[m_names++] = std::int32_t(i);
    }
    if (m_names == 0)
        return false;
    std::int32_t constants = kMemoNames + m_steps.MaxResults();
    const auto place = [this, &constants](const tOperand &operand, std::uint8_t &index) {
        std::int32_t at = constants;
        if (operand.name != tOperand::kNone)
            at = std::int32_t(std::find(m_nameIndex, m_nameIndex + m_names, operand.name) -
                              m_nameIndex);
        else if (operand.result != tOperand::kNone)
            at = kMemoNames + operand.result;
        else if (constants < kMemoValues)
            m_values[constants++] = operand.value;
        index = std::uint8_t(at);
        return at < kMemoValues;
    };
    for (const tStep &step : m_steps.Steps()) {
        tMemoStep memoStep;
        memoStep.operation = step.operation;
        memoStep.exact = step.exact;
        memoStep.slot = std::uint8_t(kMemoNames + step.slot);
        if (!place(step.operands[1], memoStep.a) || !place(step.operands[0], memoStep.b))
            return false;
        m_memoSteps.push_back(memoStep);
    }
    return true;
}

double cMemoPlan::Slow(const cExpression &expression, std::string_view contextName)
{
    const std::vector<tToken> &postfix = expression.Postfix().Tokens();
    if (tNameBindingFreeze::IsActive())
        return m_steps.Run(postfix, contextName);
    m_generation = kInvalid;
    const double value = m_steps.Run(postfix, contextName);
    if (!FindFields(postfix))
        return value;
    for (std::int32_t i = 0; i < m_names; ++i)
        m_operands[i] = ReadField<eMemoFields::Mixed>(i);
    SetRun(ChooseCheck());
    m_result = value;
    m_generation = cNameGeneration::Current();
    return value;
}

bool cMemoPlan::FindFields(const std::vector<tToken> &postfix)
{
    for (std::int32_t i = 0; i < m_names; ++i) {
        m_fields[i] = postfix[std::size_t(m_nameIndex[i])].binding.ContextFreeField(m_isInt[i]);
        if (!m_fields[i])
            return false;
    }
    return true;
}

// The fields still hold, only their values changed: the steps take the values read through
// them. Steps that fail leave no result: the operands are already the new ones.
template <std::int32_t tNames, eMemoFields tFields>
[[gnu::noinline]] double cMemoPlan::RunMemoSteps(const cExpression &expression)
{
    double *values = m_values;
    const std::int32_t names = tNames != 0 ? tNames : m_names;
    for (std::int32_t i = 0; i < names; ++i) {
        m_operands[i] = ReadField<tFields>(i);
        values[i] = Operand<tFields>(i, m_operands[i]);
    }
    return expression.WithDetail([this, values] {
        try {
            double value = 0.0;
            for (const tMemoStep &step : m_memoSteps) {
                value = ApplyBinary(step.operation, values[step.a], values[step.b]);
                if (!step.exact)
                    value = cNumberText::Round6(value);
                values[step.slot] = value;
            }
            m_result = value;
            return value;
        } catch (...) {
            m_generation = kInvalid;
            throw;
        }
    });
}

// Fields all of one type, as many as there are, are checked without a test of the count or
// the type per field.
cPlan::tRun cMemoPlan::ChooseCheck()
{
    using enum eMemoFields;
    static constexpr tRun kInts[] = {&Check<1, Ints>, &Check<2, Ints>, &Check<3, Ints>,
                                     &Check<4, Ints>};
    static constexpr tRun kDoubles[] = {&Check<1, Doubles>, &Check<2, Doubles>, &Check<3, Doubles>,
                                        &Check<4, Doubles>};
    static_assert(std::size(kInts) == kMemoNames && std::size(kDoubles) == kMemoNames);
    const auto ints = std::count(m_isInt, m_isInt + m_names, true);
    if (ints == m_names && PrepareSum()) {
        static constexpr tRun kSums[2][2] = {{&Sum<false, false>, &Sum<false, true>},
                                             {&Sum<true, false>, &Sum<true, true>}};
        return kSums[m_memoSteps.size() == 2][m_sum.IsSubtraction()];
    }
    if (ints == m_names)
        return kInts[m_names - 1];
    return ints == 0 ? kDoubles[m_names - 1] : &Check<0, Mixed>;
}

// The sum of two ints is an integer below 2^33 in size, its own six-decimal text; a comparison
// is exact and raises nothing. The other operand of the comparison must be a number of the
// table (names are written there only by the steps of a miss). Called once the fields are
// found.
bool cMemoPlan::PrepareSum()
{
    if (m_memoSteps.empty() || m_memoSteps.size() > 2)
        return false;
    const tMemoStep &sum = m_memoSteps.front();
    if ((sum.operation != eOperation::Add && sum.operation != eOperation::Subtract) ||
        sum.a >= m_names || sum.b >= m_names)
        return false;
    cIntSum prepared;
    prepared.Set(static_cast<const int *>(m_fields[sum.a]),
                 static_cast<const int *>(m_fields[sum.b]), sum.operation == eOperation::Subtract);
    if (m_memoSteps.size() == 2) {
        const tMemoStep &comparison = m_memoSteps.back();
        const bool sumFirst = comparison.a == sum.slot;
        const std::uint8_t number = sumFirst ? comparison.b : comparison.a;
        if (!comparison.exact || (!sumFirst && comparison.b != sum.slot) ||
            number < kMemoNames + m_steps.MaxResults())
            return false;
        if (!prepared.Compare(comparison.operation, sumFirst, m_values[number]))
            return false;
    }
    m_sum = prepared;
    return true;
}

} // namespace

std::unique_ptr<cPlan> MakeMemoPlan(const cStepList &steps, const std::vector<tToken> &postfix)
{
    auto memo = std::make_unique<cMemoPlan>(steps);
    if (!memo->Build(postfix))
        return nullptr;
    return memo;
}
