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

// Where a refused text went wrong, for the messages that would otherwise say nothing of it.
// Brackets are told by their characters alone: names never contain brackets or commas.
class cErrorPosition
{
public:
    static constexpr std::size_t kQuoted = 60; // longer texts are shown cut, with "..."

    static std::string Describe(const std::string &text, const std::string &message,
                                std::string_view contextName)
    {
        if (text.compare(0, kRemotePrefix.size(), kRemotePrefix) == 0)
            return message;
        if (message.empty() || message == kNotRecognized) {
            std::string bracket = Brackets(text);
            if (!bracket.empty())
                return bracket;
        }
        if (message == kNotRecognized)
            return Unrecognized(text, contextName);
        if (message.empty())
            return "Operand or operator missing in " + Quoted(text);
        return message;
    }

private:
    static constexpr std::string_view kNotRecognized = "Operator or Function not recognized.";

    static std::string Quoted(const std::string &text)
    {
        if (text.size() <= kQuoted)
            return "'" + text + "'";
        return "'" + text.substr(0, kQuoted - 3) + "...'";
    }

    static std::string At(std::size_t index)
    {
        return " at character " + std::to_string(index + 1);
    }

    static std::string Brackets(const std::string &text)
    {
        std::vector<char> open;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '(' || c == '[') {
                open.push_back(c);
            } else if (c == ')' || c == ']') {
                if (open.empty() || open.back() != (c == ')' ? '(' : '['))
                    return "Unbalanced brackets in " + Quoted(text) + At(i);
                open.pop_back();
            } else if (c == ',' && open.empty()) {
                return "Separator outside brackets in " + Quoted(text) + At(i);
            }
        }
        if (!open.empty())
            return "Unbalanced brackets in " + Quoted(text) + At(text.size());
        return {};
    }

    // The first operator or function that the evaluator has no meaning for.
    static std::string Unrecognized(const std::string &text, std::string_view contextName)
    {
        std::vector<cRawToken> tokens;
        try {
            tokens = cTokenizer(text).Run(contextName);
        } catch (const cException &) {
            return std::string(kNotRecognized) + " in " + Quoted(text);
        }
        std::size_t position = 0;
        for (const cRawToken &token : tokens) {
            const cOperatorEntry *entry = token.entry;
            const bool known = !entry || IsBinary(entry->operation) ||
                               entry->kind == cOperatorEntry::Separator ||
                               IsOpening(entry) || entry->operation == eOperation::CloseParen ||
                               entry->operation == eOperation::CloseBracket ||
                               (IsFunction(entry->operation) && cFunctions::Find(entry->operation));
            if (!known)
                return std::string(kNotRecognized) + " '" + std::string(token.text) + "' in " +
                       Quoted(text) + At(position);
            position += token.text.size();
        }
        return std::string(kNotRecognized) + " in " + Quoted(text);
    }
};

} // namespace

cExpression::cExpression()
    : m_plan(ChoosePlan(m_postfix))
{ }

cExpression::cExpression(const std::string &text, bool skipCheck, std::string_view contextName)
    : cExpression()
{
    SetText(StripQuotes(text), skipCheck, contextName);
}

cExpression::cExpression(const cExpression &other)
    : text(other.text)
    , m_postfix(other.m_postfix)
    , m_plan(other.m_plan->Clone())
    , m_isNumber(other.m_isNumber)
    , m_number(other.m_number)
{ }

cExpression &cExpression::operator=(const cExpression &other)
{
    if (this != &other)
        *this = cExpression(other);
    return *this;
}

cExpression::~cExpression() = default;

std::string cExpression::StripQuotes(const std::string &text)
{
    if (text.find('\'') == std::string::npos)
        return text;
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
        if (!skipCheck && !candidate.IsRemote())
            candidate.Evaluate(contextName);
        *this = std::move(candidate);
    } catch (cException &e) {
        e.SetMessage(cErrorPosition::Describe(newText, e.GetMessage(), contextName));
        e.SetDetail(newText);
        throw;
    } catch (const std::bad_alloc &) {
        // Below the token limit yet beyond this machine's memory: refused like any bad text.
        throw cException(eErrorCode::Expression,
                         "The expression is too long for the memory available.");
    }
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
    if (depth <= kLocalStackDepth) {
        tStackEntry stack[kLocalStackDepth];
        return Run(stack, contextName);
    }
    std::vector<tStackEntry> stack(static_cast<std::size_t>(depth));
    return Run(stack.data(), contextName);
}

double cExpression::EvaluateRemote() const
{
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
            for (std::int32_t i = 0; i < token.argumentCount; ++i)
                values[i] = resolve(stack[--depth]);
            // Every intermediate result is what its "%f" text would read back as.
            stack[depth++] = {cNumberText::Round6(ApplyOperation(token.operation, values)),
                              nullptr};
            break;
        }
        }
    }
    if (depth != 1)
        FailExpression(std::string());
    return resolve(stack[0]);
}
