#pragma once
// The operators of the expression language and the dispatch of a row to its operator or
// function, shared by the plain evaluator and the plans. Stateless; callable from any thread.
#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "language/cExpressionContext.h"
#include "language/cFunctions.h"
#include "language/cVectorState.h"

#include <cmath>
#include <cstdint>
#include <string>

[[noreturn]] inline void FailExpression(const std::string &message)
{
    throw cException(eErrorCode::Expression, message);
}

// Integer remainder of the truncated operands; a divisor whose integer part is 0 and operands
// beyond 32 bits (or not numbers) have no remainder and are refused like a division by 0.
inline double IntegerRemainder(double a, double b)
{
    constexpr double kLowest = -2147483648.0;
    constexpr double kHighest = 2147483647.0;
    const double dividend = std::trunc(a);
    const double divisor = std::trunc(b);
    if (!(dividend >= kLowest && dividend <= kHighest && divisor >= kLowest &&
          divisor <= kHighest) ||
        divisor == 0)
        FailExpression("Division by 0.");
    // 64 bits, so that -2^31 % -1 is 0 rather than an overflow.
    return double(std::int64_t(dividend) % std::int64_t(divisor));
}

inline bool IsFunction(eOperation operation)
{
    return operation >= eOperation::Beta;
}

// The operators that take two operands, a the first and b the second.
inline bool IsBinary(eOperation operation)
{
    return operation >= eOperation::Power && operation <= eOperation::Or;
}

// Comparisons and logical operators give 1 or 0, which need no rounding.
inline bool IsExact(eOperation operation)
{
    return operation >= eOperation::Equal && operation <= eOperation::Or;
}

[[gnu::always_inline]] inline double ApplyBinary(eOperation operation, double a, double b)
{
    switch (operation) {
    case eOperation::Power: cVectorState::ClearUpper(); return std::pow(a, b);
    case eOperation::Divide:
        if (b == 0)
            FailExpression("Division by 0.");
        return a / b;
    case eOperation::Multiply: return a * b;
    case eOperation::Add: return a + b;
    case eOperation::Remainder: return IntegerRemainder(a, b);
    case eOperation::Subtract: return a - b;
    case eOperation::Equal: return a == b ? 1 : 0;
    case eOperation::NotEqual: return a != b ? 1 : 0;
    case eOperation::GreaterEqual: return a >= b ? 1 : 0;
    case eOperation::LessEqual: return a <= b ? 1 : 0;
    case eOperation::Less: return a < b ? 1 : 0;
    case eOperation::Greater: return a > b ? 1 : 0;
    case eOperation::And: return a != 0 && b != 0 ? 1 : 0;
    case eOperation::Or: return a != 0 || b != 0 ? 1 : 0;
    default: break;
    }
    // !, GET and POST inside an expression, and a bracket that reached the list.
    FailExpression("Operator or Function not recognized.");
}

// The streams of the current context, without a call while a model exists.
inline cRandomStreams &CurrentStreams()
{
    if (cNetwork *network = cNetwork::Instance())
        return network->GetContext().GetStreams();
    return cExpressionContext::Current().GetStreams();
}

// Any row: values holds the second operand first.
inline double ApplyOperation(eOperation operation, const double *values)
{
    if (IsFunction(operation))
        return cFunctions::Apply(operation, values, CurrentStreams());
    if (!IsBinary(operation))
        FailExpression("Operator or Function not recognized.");
    return ApplyBinary(operation, values[1], values[0]);
}
