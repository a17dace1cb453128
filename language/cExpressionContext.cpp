/*
 * Holds the table of operators and functions that expressions may use, and the registry of
 * declared names. The table is built at its first use and then shared by all contexts, while each
 * context has its own names. Adding, clearing or restoring names advances the network's name
 * generation, so a new method that changes the registry has to do the same. Current picks the
 * context these calls work on, and operand texts are tried as numbers before they are looked up as
 * names.
 */
#include "language/cExpressionContext.h"

#include "engine/cNetwork.h"
#include "language/cNameResolver.h"
#include "language/cNumberText.h"

namespace {

// Functions rank above brackets, and both above the operators, which lie between 40 and 90.
constexpr double kBracketPrecedence = 100;
constexpr double kFunctionPrecedence = 120;

void AddOperator(tOperatorTable &table, const char *name, int arguments, double precedence,
                 eOperation operation, int kind = tOperatorEntry::Operator)
{
    // emplace keeps the first row if a name is added twice, so a later duplicate would have no
    // effect.
    table.emplace(name, tOperatorEntry{name, arguments, precedence, kind, operation});
}

void AddFunction(tOperatorTable &table, const char *name, int arguments, eOperation operation)
{
    AddOperator(table, name, arguments, kFunctionPrecedence, operation, tOperatorEntry::Function);
}

void AddOperators(tOperatorTable &t)
{
    using enum eOperation;
    // GET and POST take an argument like a function but are entered with the kind Operator and the
    // rank of a bracket.
    AddOperator(t, "GET", 1, kBracketPrecedence, Get);
    AddOperator(t, "POST", 1, kBracketPrecedence, Post);
    AddOperator(t, "(", 0, kBracketPrecedence, OpenParen);
    AddOperator(t, ")", 0, kBracketPrecedence, CloseParen);
    AddOperator(t, "[", 0, kBracketPrecedence, OpenBracket);
    AddOperator(t, "]", 0, kBracketPrecedence, CloseBracket);
    AddOperator(t, "!", 1, 90, Not);
    AddOperator(t, "^", 2, 80, Power);
    AddOperator(t, "/", 2, 70, Divide);
    AddOperator(t, "*", 2, 70, Multiply);
    AddOperator(t, "+", 2, 60, Add);
    // The remainder ranks with + and - at 60, not with * and / as in C.
    AddOperator(t, "%", 2, 60, Remainder);
    AddOperator(t, "-", 2, 60, Subtract);
    AddOperator(t, "==", 2, 50, Equal);
    AddOperator(t, "!=", 2, 50, NotEqual);
    AddOperator(t, ">=", 2, 50, GreaterEqual);
    AddOperator(t, "<=", 2, 50, LessEqual);
    AddOperator(t, "<", 2, 50, Less);
    AddOperator(t, ">", 2, 50, Greater);
    AddOperator(t, "&", 2, 45, And);
    AddOperator(t, "|", 2, 40, Or);
    // The comma takes no operands, has the lowest precedence and a kind of its own.
    AddOperator(t, ",", 0, 0, Separator, tOperatorEntry::Separator);
}

// The argument count tells the evaluator how many operands to take off its stack, so it must agree
// with what the operation reads. A form with a leading s takes one argument more than its
// namesake: Rnd has 0 and sRnd 1. No count may exceed kMaxArguments, which sizes the operand
// array; sScaledBeta reaches it with 5.
void AddFunctions(tOperatorTable &t)
{
    using enum eOperation;
    AddFunction(t, "Beta", 2, Beta);
    AddFunction(t, "sBeta", 3, sBeta);
    AddFunction(t, "Erlang", 2, Erlang);
    AddFunction(t, "sErlang", 3, sErlang);
    AddFunction(t, "Exponential", 1, Exponential);
    AddFunction(t, "sExponential", 2, sExponential);
    AddFunction(t, "Gamma", 2, Gamma);
    AddFunction(t, "sGamma", 3, sGamma);
    AddFunction(t, "Normal", 2, Normal);
    AddFunction(t, "sNormal", 3, sNormal);
    AddFunction(t, "NormalInv", 3, NormalInv);
    AddFunction(t, "StdNormalInv", 1, StdNormalInv);
    AddFunction(t, "Pert", 3, Pert);
    AddFunction(t, "sPert", 4, sPert);
    AddFunction(t, "Pertpg", 3, Pertpg);
    AddFunction(t, "sPertpg", 4, sPertpg);
    AddFunction(t, "Rnd", 0, Rnd);
    AddFunction(t, "sRnd", 1, sRnd);
    AddFunction(t, "ScaledBeta", 4, ScaledBeta);
    AddFunction(t, "sScaledBeta", 5, sScaledBeta);
    AddFunction(t, "Triangular", 3, Triangular);
    AddFunction(t, "sTriangular", 4, sTriangular);
    AddFunction(t, "Uniform", 2, Uniform);
    AddFunction(t, "sUniform", 3, sUniform);
}

tOperatorTable BuildTable()
{
    tOperatorTable table;
    AddOperators(table);
    AddFunctions(table);
    return table;
}

} // namespace

cExpressionContext &cExpressionContext::Current()
{
    if (cNetwork *network = cNetwork::Instance())
        return network->GetContext();
    // Made at the first call without a network and kept until the process ends, so names declared
    // in it persist between such calls and are not passed on to a network created later.
    static cExpressionContext standIn;
    return standIn;
}

const tOperatorTable &cExpressionContext::OperatorTable()
{
    // The language lets just one thread initialize a local static while others wait, so the first
    // use may come from any thread.
    static const tOperatorTable table = BuildTable();
    return table;
}

double cExpressionContext::ResolveOperand(std::string_view text, std::string_view contextName)
{
    double value = 0.0;
    // The number test comes first, so a name whose whole text reads as a number is not looked up.
    if (cNumberText::Read(text, value))
        return value;
    return ResolveName(text, contextName);
}

void cExpressionContext::Declare(const std::string &name, int kind)
{
    // second is true only for a new entry; declaring a name again, even with another kind, changes
    // nothing and leaves the generation alone.
    if (m_named.try_emplace(name, kind).second)
        cNetwork::AdvanceNameGeneration();
}

int cExpressionContext::GetKind(std::string_view name) const
{
    const auto it = m_named.find(name);
    // 0 is free to mean undeclared because the kinds start at 1.
    return it == m_named.end() ? 0 : it->second;
}

void cExpressionContext::ClearNamedValues()
{
    m_named.clear();
    cNetwork::AdvanceNameGeneration();
}

void cExpressionContext::RestoreNamedValues(const std::map<std::string, int, std::less<>> &named)
{
    // An unchanged registry returns early, so the generation advances only when the names or kinds
    // really differ.
    if (m_named == named)
        return;
    m_named = named;
    cNetwork::AdvanceNameGeneration();
}
