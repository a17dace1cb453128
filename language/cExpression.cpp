/*
 * Compiles expression texts, checks them and evaluates them. SetText makes the postfix list,
 * chooses a plan for it and tries it once before the new expression replaces the old. An
 * evaluation starts in the plan, which falls back on EvaluateFully when it cannot answer at once;
 * that checks the nesting and goes on to the plan's slow path or to EvaluatePlain. The plain way
 * either asks the network for a remote value or walks the postfix list in Run, and failures under
 * EvaluateFully leave with the text as their detail.
 */
#include "language/cExpression.h"

#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "language/ApplyOperator.h"
#include "language/cNumberText.h"

#include <cassert>
#include <new>
#include <string>

namespace {

constexpr int kLocalStackDepth = 32;
constexpr std::string_view kRemotePrefix = "GET(\"";
constexpr std::size_t kRemoteFrame = 7; // GET(" and ")

[[noreturn, gnu::cold]] void FailNesting()
{
    FailExpression("Expressions are nested too deeply (a VARIABLE that refers to itself?).");
}

} // namespace

// The plan is chosen from m_postfix, so m_postfix must stay declared before m_plan: members are
// initialized in the order of declaration.
cExpression::cExpression()
    : m_plan(ChoosePlan(m_postfix))
{ }

cExpression::cExpression(const std::string &text, bool skipCheck, std::string_view contextName)
    : cExpression()
{
    SetText(StripQuotes(text), skipCheck, contextName);
}

// The plan is owned by one expression and may remember what it found, so a copy gets a clone and
// not a shared pointer.
cExpression::cExpression(const cExpression &other)
    : text(other.text)
    , m_postfix(other.m_postfix)
    , m_plan(other.m_plan->Clone())
    , m_isNumber(other.m_isNumber)
    , m_number(other.m_number)
{ }

cExpression &cExpression::operator=(const cExpression &other)
{
    // The copy is complete before it is moved in, so an exception while copying leaves this
    // expression as it was.
    if (this != &other)
        *this = cExpression(other);
    return *this;
}

cExpression::~cExpression() = default;

std::string cExpression::StripQuotes(const std::string &text)
{
    if (text.find('\'') == std::string::npos)
        return text;
    // Only the two end characters go, whatever they are: 'x+1' becomes x+1, and a text of one or
    // two characters becomes empty.
    return text.size() <= 2 ? std::string() : text.substr(1, text.size() - 2);
}

bool cExpression::SetText(const std::string &newText, bool skipCheck, std::string_view contextName)
{
    try {
        cExpression candidate;
        candidate.text = newText;
        candidate.m_postfix = cPostfix::Compile(newText, contextName);
        candidate.m_plan = ChoosePlan(candidate.m_postfix);
        const std::vector<tToken> &tokens = candidate.m_postfix.Tokens();
        candidate.m_isNumber = tokens.size() == 1 && tokens.front().kind == tToken::eKind::Number;
        candidate.m_number = candidate.m_isNumber ? tokens.front().value : 0.0;
        // A remote value is not tried, since evaluating it would wait for the remote controller.
        if (!skipCheck && !candidate.IsRemote())
            candidate.Evaluate(contextName);
        *this = std::move(candidate);
    } catch (cException &e) {
        // Compile errors did not pass through WithDetail, so the detail is set here for them as
        // well.
        e.SetMessage(cPostfix::DescribeError(newText, e.GetMessage(), contextName));
        e.SetDetail(newText);
        throw;
    } catch (const std::bad_alloc &) {
        // Below the token limit yet beyond this machine's memory: refused like any bad text.
        throw cException(eErrorCode::Expression,
                         "The expression is too long for the memory available.");
    }
    // False is not a possible result; a refused text leaves by exception.
    return true;
}

std::vector<std::string> cExpression::GetPostfix() const
{
    std::vector<std::string> texts;
    for (const tToken &token : m_postfix.Tokens())
        texts.push_back(token.text);
    return texts;
}

[[gnu::noinline]] double cExpression::EvaluateFully(std::string_view contextName) const
{
    return WithDetail([this, contextName] {
        // Only calls that may evaluate another expression are counted, this one is not: the
        // count is the number of evaluations this one is nested in.
        if (tNestedEvaluation::AtLimit())
            FailNesting();
        // The nesting test stands before both ways, so a VARIABLE that refers to itself ends in an
        // exception and not in an exhausted call stack.
        if (cFastPaths::On())
            return m_plan->Slow(*this, contextName);
        return EvaluatePlain(contextName);
    });
}

double cExpression::EvaluatePlain(std::string_view contextName) const
{
    if (IsRemote())
        return EvaluateRemote();
    const std::int32_t depth = m_postfix.MaxDepth();
    // Up to 32 entries need no allocation, 33 or more take a vector. Run relies on MaxDepth for
    // the room it needs; beyond an assert it has no bounds check.
    if (depth <= kLocalStackDepth) {
        tStackEntry stack[kLocalStackDepth];
        return Run(stack, contextName);
    }
    std::vector<tStackEntry> stack(static_cast<std::size_t>(depth));
    return Run(stack.data(), contextName);
}

double cExpression::EvaluateRemote() const
{
    // GET("") has exactly 7 characters and is refused as an empty name. For GET("Rate"), 11
    // characters, the name is the 11 - 7 = 4 characters from position 5.
    if (text.size() <= kRemoteFrame || !text.starts_with(kRemotePrefix))
        FailExpression(std::string());
    cNetwork *network = cNetwork::Instance();
    if (!network)
        return 0.0;
    const tNestedEvaluation nested; // the answer may come from evaluating an expression
    return network->Get(text.substr(kRemotePrefix.size(), text.size() - kRemoteFrame));
}

double cExpression::Run(tStackEntry *stack, std::string_view contextName) const
{
    // A name stays unresolved on the stack until an operation takes it or it is the final result.
    const auto resolve = [contextName](const tStackEntry &entry) {
        return entry.name ? entry.name->binding.Resolve(entry.name->text, contextName)
                          : entry.value;
    };
    std::int32_t depth = 0;
    for (const tToken &token : m_postfix.Tokens()) {
        assert(depth < m_postfix.MaxDepth() || token.kind == tToken::eKind::Operation);
        switch (token.kind) {
        case tToken::eKind::Number: stack[depth++] = {token.value, nullptr}; break;
        case tToken::eKind::Name: stack[depth++] = {0.0, &token}; break;
        case tToken::eKind::Operation: {
            if (depth < token.argumentCount)
                FailExpression("Incorrect number of arguments for operator or function in:" + text);
            double values[cExpressionContext::kMaxArguments];
            // Operands come off the stack last first: for 5 - 3, values[0] is 3 and values[1] is
            // 5, the order ApplyOperation receives.
            for (std::int32_t i = 0; i < token.argumentCount; ++i)
                values[i] = resolve(stack[--depth]);
            // Every intermediate result is what its "%f" text would read back as.
            stack[depth++] = {cNumberText::Round6(ApplyOperation(token.operation, values)),
                              nullptr};
            break;
        }
        }
    }
    // An empty list ends with depth 0 and a missing operator with more than 1; both fail. A lone
    // number or name is returned without the rounding that operation results get.
    if (depth != 1)
        FailExpression(std::string());
    return resolve(stack[0]);
}
