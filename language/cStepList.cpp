#include "language/cStepList.h"

#include <algorithm>

// Walks the list as the plain evaluator does, with operands in place of the stack entries. An
// operator whose arguments are all numbers and that yields a value without raising anything is
// folded into the number it gives, rounded as at run time.
bool cStepList::Build(const std::vector<tToken> &postfix)
{
    std::vector<tOperand> stack;
    std::vector<tStep> steps;
    std::int32_t results = 0;
    std::int32_t maxResults = 0;
    for (std::size_t i = 0; i < postfix.size(); ++i) {
        const tToken &token = postfix[i];
        if (token.kind != tToken::eKind::Operation) {
            tOperand operand;
            if (token.kind == tToken::eKind::Name)
                operand.name = std::int32_t(i);
            operand.value = token.value;
            stack.push_back(operand);
            continue;
        }
        if (stack.size() < std::size_t(token.argumentCount))
            return false;
        tStep step;
        step.operation = token.operation;
        step.argumentCount = token.argumentCount;
        step.binary = IsBinary(token.operation) && token.argumentCount == 2;
        step.exact = IsExact(token.operation);
        if (IsFunction(token.operation))
            step.function = cFunctions::Find(token.operation);
        step.constant = true;
        for (std::int32_t k = 0; k < token.argumentCount; ++k) {
            step.operands[k] = stack.back();
            stack.pop_back();
            const tOperand &operand = step.operands[k];
            step.constant = step.constant && operand.name == tOperand::kNone &&
                            operand.result == tOperand::kNone;
            step.values[k] = operand.value;
            if (operand.result != tOperand::kNone)
                --results;
        }
        if (step.constant && step.binary) {
            try {
                const double value = ApplyBinary(step.operation, step.values[1], step.values[0]);
                tOperand folded;
                folded.value = step.exact ? value : cNumberText::Round6(value);
                stack.push_back(folded);
                continue;
            } catch (const cException &) {
                // Raised again at every evaluation: not folded.
            }
        }
        step.slot = results;
        steps.push_back(step);
        tOperand result;
        result.result = results;
        stack.push_back(result);
        maxResults = std::max(maxResults, ++results);
    }
    if (stack.size() != 1)
        return false;
    m_steps = std::move(steps);
    m_maxResults = maxResults;
    m_folded = stack.front().value;
    return true;
}

double cStepList::Run(const std::vector<tToken> &postfix, std::string_view contextName) const
{
    if (m_maxResults <= kLocalResults) {
        double results[kLocalResults];
        return RunInto(postfix.data(), contextName, results);
    }
    std::vector<double> results(static_cast<std::size_t>(m_maxResults));
    return RunInto(postfix.data(), contextName, results.data());
}

// Each step takes its arguments in popping order as the plain walk does; results holds
// m_maxResults values.
double cStepList::RunInto(const tToken *tokens, std::string_view contextName, double *results) const
{
    // Inline, so that a field read costs no call.
    const auto fetch =
        [ tokens, results, contextName ](const tOperand &operand) __attribute__((always_inline))
    {
        if (operand.name != tOperand::kNone) {
            const tToken &name = tokens[operand.name];
            return name.binding.Resolve(name.text, contextName);
        }
        return operand.result != tOperand::kNone ? results[operand.result] : operand.value;
    };
    double value = 0.0;
    for (const tStep &step : m_steps) {
        if (step.binary) {
            const double b = fetch(step.operands[0]);
            const double a = fetch(step.operands[1]);
            value = ApplyBinary(step.operation, a, b);
        } else if (step.constant && step.function) {
            value = step.function(step.values, CurrentStreams());
        } else {
            double values[cExpressionContext::kMaxArguments];
            for (std::int32_t i = 0; i < step.argumentCount; ++i)
                values[i] = fetch(step.operands[i]);
            if (!step.function)
                FailExpression("Operator or Function not recognized.");
            value = step.function(values, CurrentStreams());
        }
        if (!step.exact)
            value = cNumberText::Round6(value);
        results[step.slot] = value;
    }
    return value; // the last step leaves the one value there is
}
