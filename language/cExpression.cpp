#include "language/cExpression.h"

#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "language/DrawPrepared.h"
#include "language/cFunctions.h"
#include "language/cNameResolver.h"
#include "language/cNumberText.h"
#include "language/cVectorState.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cmath>
#include <new>
#include <string>

namespace {

constexpr int kLocalStackDepth = 32;
constexpr int kLocalResults = 16;
constexpr std::string_view kRemotePrefix = "GET(\"";
constexpr std::size_t kRemoteFrame = 7; // GET(" and ")

[[noreturn]] void Fail(const std::string &message)
{
    throw cException(eErrorCode::Expression, message);
}

// A token of the tokenizer: an operator table row, or an operand text (no row). The text is a
// view into the expression's text or the row's name, so a token costs the same whatever its
// length.
struct cRawToken
{
    std::string_view text;
    const cOperatorEntry *entry = nullptr;
};

bool IsOpening(const cOperatorEntry *entry)
{
    return entry->operation == eOperation::OpenParen ||
           entry->operation == eOperation::OpenBracket;
}

bool IsSkipped(const cOperatorEntry &entry, std::string_view rest, std::size_t position)
{
    const std::string &name = entry.name;
    const std::size_t end = position + name.size();
    if (name.size() == 1 && (name[0] == '<' || name[0] == '>' || name[0] == '!') &&
        end < rest.size() && rest[end] == '=')
        return true;
    if (entry.kind == cOperatorEntry::Function)
        return position != 0 || !(end == rest.size() || rest[end] == '(');
    return false;
}

// A sign right after the e of a number's exponent (1e-3, 2.5E+2) is part of the number: the
// operand before it is digits with at most one point, then e or E, and a digit follows it.
bool IsExponentSign(std::string_view rest, std::size_t position)
{
    const char sign = rest[position];
    if ((sign != '-' && sign != '+') || position < 2 || position + 1 >= rest.size())
        return false;
    if ((rest[position - 1] != 'e' && rest[position - 1] != 'E') ||
        rest[position + 1] < '0' || rest[position + 1] > '9')
        return false;
    std::size_t i = 0;
    while (i < position - 1 && rest[i] == ' ')
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < position - 1; ++i) {
        if (rest[i] >= '0' && rest[i] <= '9')
            digit = true;
        else if (rest[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// Splits a text at the operator table's names. The first occurrence of each name is kept
// between steps: the rest only loses characters at its front, so an occurrence behind the cut
// is still the first one, and a long text is not searched again for every token.
class cTokenizer
{
public:
    explicit cTokenizer(std::string_view text)
        : m_text(text), m_found(cExpressionContext::OperatorTable().size(), kUnknown)
    {
    }

    std::vector<cRawToken> Run(std::string_view contextName)
    {
        std::vector<cRawToken> tokens;
        while (m_start < m_text.size()) {
            // Refused before the list grows further: the memory of a compiled expression
            // grows with its tokens, and no model comes near the limit.
            if (tokens.size() >= cExpression::MaxTokens)
                Fail("The expression is too long: it has more than "
                     + std::to_string(cExpression::MaxTokens) + " operands and operators.");
            std::size_t position = 0;
            const cOperatorEntry *winner = FindWinner(position);
            const std::string_view rest = m_text.substr(m_start);
            if (!winner) {
                tokens.push_back({rest, nullptr});
                break;
            }
            if (position > 0) {
                const std::string_view operand = rest.substr(0, position);
                cExpressionContext::ResolveOperand(operand, contextName); // a check: value unused
                tokens.push_back({operand, nullptr});
            }
            tokens.push_back({winner->name, winner});
            m_start += position + winner->name.size();
            // The remote-value form is not compiled: nothing after GET is looked at.
            if (tokens.size() == 1 && winner->operation == eOperation::Get)
                break;
        }
        return tokens;
    }

private:
    static constexpr std::size_t kUnknown = std::string_view::npos - 1;

    // The first occurrence of the name in the rest, relative to the rest, or npos.
    std::size_t Occurrence(std::size_t index, const std::string &name)
    {
        std::size_t &found = m_found[index];
        if (found == kUnknown || (found != std::string_view::npos && found < m_start))
            found = m_text.find(name, m_start);
        return found == std::string_view::npos ? found : found - m_start;
    }

    // The next occurrence after the one found, which is no occurrence of the operator.
    std::size_t Skip(std::size_t index, const std::string &name)
    {
        std::size_t &found = m_found[index];
        found = m_text.find(name, found + 1);
        return found == std::string_view::npos ? found : found - m_start;
    }

    // The table row that occurs first; at equal positions the first in table order.
    const cOperatorEntry *FindWinner(std::size_t &position)
    {
        const std::string_view rest = m_text.substr(m_start);
        const cOperatorEntry *winner = nullptr;
        position = std::string_view::npos;
        std::size_t index = 0;
        for (const auto &[name, entry] : cExpressionContext::OperatorTable()) {
            std::size_t found = Occurrence(index, name);
            while (found != std::string_view::npos && IsExponentSign(rest, found))
                found = Skip(index, name);
            ++index;
            if (found == std::string_view::npos || found >= position ||
                IsSkipped(entry, rest, found))
                continue;
            winner = &entry;
            position = found;
        }
        return winner;
    }

    std::string_view m_text;
    std::size_t m_start = 0;
    std::vector<std::size_t> m_found;
};

// One entry of the postfix order: an operand token or an operator table row.
struct cPostfixItem
{
    const cRawToken *operand = nullptr;
    const cOperatorEntry *entry = nullptr;
};

// Operator-precedence conversion. A stack that runs empty where an entry is needed means a
// closing bracket or separator without its opening bracket: code 2, empty message.
class cPostfixBuilder
{
public:
    void Add(const cRawToken &token)
    {
        const cOperatorEntry *entry = token.entry;
        if (!entry)
            m_output.push_back({&token, nullptr});
        else if (entry->kind == cOperatorEntry::Function || IsOpening(entry))
            m_stack.push_back(entry);
        else if (entry->kind == cOperatorEntry::Separator)
            PopToOpening();
        else if (entry->operation == eOperation::CloseParen)
            Close(eOperation::OpenParen);
        else if (entry->operation == eOperation::CloseBracket)
            Close(eOperation::OpenBracket);
        else
            PushOperator(entry);
    }

    std::vector<cPostfixItem> Finish()
    {
        while (!m_stack.empty())
            PopToOutput();
        return std::move(m_output);
    }

private:
    void PopToOutput()
    {
        m_output.push_back({nullptr, m_stack.back()});
        m_stack.pop_back();
    }

    const cOperatorEntry *Top() const
    {
        if (m_stack.empty())
            Fail(std::string());
        return m_stack.back();
    }

    void PopToOpening()
    {
        while (!IsOpening(Top()))
            PopToOutput();
    }

    // A bracket of the other kind met on the way is popped like an operator.
    void Close(eOperation opening)
    {
        while (Top()->operation != opening)
            PopToOutput();
        m_stack.pop_back();
        if (!m_stack.empty() && m_stack.back()->kind == cOperatorEntry::Function)
            PopToOutput();
    }

    static bool Yields(const cOperatorEntry *top, double precedence)
    {
        if (precedence > 0)
            return top->precedence >= precedence;
        return precedence < 0 && std::fabs(top->precedence) > std::fabs(precedence);
    }

    void PushOperator(const cOperatorEntry *entry)
    {
        while (!m_stack.empty() && Yields(m_stack.back(), entry->precedence) &&
               !IsOpening(m_stack.back()))
            PopToOutput();
        m_stack.push_back(entry);
    }

    std::vector<const cOperatorEntry *> m_stack;
    std::vector<cPostfixItem> m_output;
};

// Integer remainder of the truncated operands; a divisor whose integer part is 0 and operands
// beyond 32 bits (or not numbers) have no remainder and are refused like a division by 0.
double IntegerRemainder(double a, double b)
{
    constexpr double kLowest = -2147483648.0;
    constexpr double kHighest = 2147483647.0;
    const double dividend = std::trunc(a);
    const double divisor = std::trunc(b);
    if (!(dividend >= kLowest && dividend <= kHighest && divisor >= kLowest &&
          divisor <= kHighest) ||
        divisor == 0)
        Fail("Division by 0.");
    // 64 bits, so that -2^31 % -1 is 0 rather than an overflow.
    return double(std::int64_t(dividend) % std::int64_t(divisor));
}

bool IsFunction(eOperation operation)
{
    return operation >= eOperation::Beta;
}

// The operators that take two operands, a the first and b the second.
bool IsBinary(eOperation operation)
{
    return operation >= eOperation::Power && operation <= eOperation::Or;
}

// Comparisons and logical operators give 1 or 0, which need no rounding.
bool IsExact(eOperation operation)
{
    return operation >= eOperation::Equal && operation <= eOperation::Or;
}

[[gnu::always_inline]] inline double Binary(eOperation operation, double a, double b)
{
    switch (operation) {
    case eOperation::Power:
        cVectorState::ClearUpper();
        return std::pow(a, b);
    case eOperation::Divide:
        if (b == 0)
            Fail("Division by 0.");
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
    Fail("Operator or Function not recognized.");
}

[[noreturn, gnu::cold]] void FailNesting()
{
    Fail("Expressions are nested too deeply (a VARIABLE that refers to itself?).");
}

// The streams of the current context, without a call while a model exists.
cRandomStreams &CurrentStreams()
{
    if (cNetwork *network = cNetwork::Instance())
        return network->GetContext().GetStreams();
    return cExpressionContext::Current().GetStreams();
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

cExpression::cExpression(const std::string &text, bool skipCheck, std::string_view contextName)
{
    SetText(StripQuotes(text), skipCheck, contextName);
}

std::string cExpression::StripQuotes(const std::string &text)
{
    if (text.find('\'') == std::string::npos)
        return text;
    return text.size() <= 2 ? std::string() : text.substr(1, text.size() - 2);
}

bool cExpression::SetText(const std::string &newText, bool skipCheck,
                          std::string_view contextName)
{
    try {
        cExpression candidate;
        candidate.text = newText;
        candidate.Compile(contextName);
        if (!skipCheck && !candidate.m_remote)
            candidate.Evaluate(contextName);
        *this = std::move(candidate);
    } catch (cException &e) {
        e.SetMessage(cErrorPosition::Describe(newText, e.GetMessage(), contextName));
        e.SetDetail(newText);
        throw;
    } catch (const std::bad_alloc &) {
        // Below the token limit yet beyond this machine's memory: refused like any bad text.
        throw cException(eErrorCode::Expression, "The expression is too long for the memory available.");
    }
    return true;
}

void cExpression::Compile(std::string_view contextName)
{
    const std::vector<cRawToken> tokens = cTokenizer(text).Run(contextName);
    // An empty text has nothing to evaluate; refusing it keeps the previous expression.
    if (tokens.empty())
        Fail("Empty expression.");
    if (tokens.front().entry && tokens.front().entry->operation == eOperation::Get) {
        m_remote = true;
        return;
    }
    cPostfixBuilder builder;
    for (const cRawToken &token : tokens)
        builder.Add(token);
    for (const cPostfixItem &item : builder.Finish()) {
        cToken token;
        if (item.entry) {
            token.kind = cToken::eKind::Operation;
            token.operation = item.entry->operation;
            token.argumentCount = item.entry->argumentCount;
            token.text = item.entry->name;
        } else {
            token.text = std::string(item.operand->text);
            const bool number = cNumberText::Read(token.text, token.value);
            token.kind = number ? cToken::eKind::Number : cToken::eKind::Name;
        }
        postfix.push_back(std::move(token));
    }
    ComputeMaxDepth();
    if (postfix.size() == 1 && postfix.front().kind == cToken::eKind::Number) {
        m_shape = eShape::Number;
        m_folded = postfix.front().value; // read by Evaluate without going through the list
    }
    else if (postfix.size() == 1 && postfix.front().kind == cToken::eKind::Name)
        m_shape = eShape::Name;
    else
        BuildSteps();
    ChooseEvaluate();
}

void cExpression::ChooseEvaluate()
{
    switch (m_shape) {
    case eShape::Name: m_evaluate = &EvaluateName; break;
    case eShape::Sample: m_evaluate = ChooseSample(); break;
    // Its fields are found at the first evaluation, through EvaluateFully.
    case eShape::Memo: m_evaluate = &EvaluateMemo<0, eMemoFields::Mixed>; break;
    default: m_evaluate = &EvaluateAny; break;
    }
}

// For its kind, and whether its values are of ordinary size: with both ends from 2^-20 to 2^20,
// a sample lies between them but for roundings far smaller than the margin of 2^-21 that the
// six-decimal rounding leaves.
cExpression::tEvaluate cExpression::ChooseSample() const
{
    using enum tPreparedSample::eKind;
    const auto ordinary = [](double end) { return end >= 0x1p-20 && end <= 0x1p20; };
    const bool inRange = ordinary(m_sample.min) && ordinary(m_sample.max);
    if (m_sample.kind == Uniform)
        return inRange ? &EvaluateSample<Uniform, true> : &EvaluateSample<Uniform, false>;
    return inRange ? &EvaluateSample<Triangular, true> : &EvaluateSample<Triangular, false>;
}

// Walks the list as Run does, with operands in place of the stack entries. A list that would
// fail on its stack (too few arguments, not one value left) gets no steps: the walk raises
// what it raises. An operator whose arguments are all numbers and that yields a value without
// raising anything is folded into the number it gives, rounded as at run time.
void cExpression::BuildSteps()
{
    std::vector<cOperand> stack;
    std::vector<cStep> steps;
    std::int32_t results = 0;
    std::int32_t maxResults = 0;
    for (std::size_t i = 0; i < postfix.size(); ++i) {
        const cToken &token = postfix[i];
        if (token.kind != cToken::eKind::Operation) {
            cOperand operand;
            if (token.kind == cToken::eKind::Name)
                operand.name = std::int32_t(i);
            operand.value = token.value;
            stack.push_back(operand);
            continue;
        }
        if (stack.size() < std::size_t(token.argumentCount))
            return;
        cStep step;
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
            const cOperand &operand = step.operands[k];
            step.constant = step.constant && operand.name == cOperand::kNone &&
                            operand.result == cOperand::kNone;
            step.values[k] = operand.value;
            if (operand.result != cOperand::kNone)
                --results;
        }
        if (step.constant && step.binary) {
            try {
                const double value = Binary(step.operation, step.values[1], step.values[0]);
                cOperand folded;
                folded.value = step.exact ? value : cNumberText::Round6(value);
                stack.push_back(folded);
                continue;
            } catch (const cException &) {
                // Raised again at every evaluation: not folded.
            }
        }
        step.slot = results;
        steps.push_back(step);
        cOperand result;
        result.result = results;
        stack.push_back(result);
        maxResults = std::max(maxResults, ++results);
    }
    if (stack.size() != 1)
        return;
    m_steps = std::move(steps);
    m_maxResults = maxResults;
    m_folded = stack.front().value;
    m_shape = m_steps.empty() ? eShape::Folded : eShape::Steps;
    if (m_steps.size() == 1 && m_steps.front().constant && m_steps.front().function) {
        const cStep &call = m_steps.front();
        m_shape = PrepareSample(call.operation, call.values, m_sample) ? eShape::Sample
                                                                       : eShape::Call;
    } else if (m_shape == eShape::Steps)
        ChooseMemo();
}

// Only operators and names that turn out to be fields: the result follows from the operand
// values. Few names, so that comparing them stays cheaper than the steps.
void cExpression::ChooseMemo()
{
    std::int32_t names = 0;
    if (m_maxResults > kLocalResults)
        return;
    for (const cStep &step : m_steps)
        if (!step.binary)
            return;
    for (std::size_t i = 0; i < postfix.size(); ++i) {
        if (postfix[i].kind != cToken::eKind::Name)
            continue;
        if (names == kMemoNames)
            return;
        m_memo.names[names++] = std::int32_t(i);
    }
    m_memoNames = names;
    if (names == 0 || !BuildMemoSteps()) {
        m_memoNames = 0;
        m_memoSteps.clear();
        return;
    }
    m_shape = eShape::Memo;
}

// The steps over the table of values; the numbers are written into it once, here. False when
// the table is too small.
bool cExpression::BuildMemoSteps()
{
    std::int32_t constants = kMemoNames + m_maxResults;
    const auto place = [this, &constants](const cOperand &operand, std::uint8_t &index) {
        std::int32_t at = constants;
        if (operand.name != cOperand::kNone)
            at = std::int32_t(std::find(m_memo.names, m_memo.names + m_memoNames, operand.name) -
                              m_memo.names);
        else if (operand.result != cOperand::kNone)
            at = kMemoNames + operand.result;
        else if (constants < kMemoValues)
            m_memo.values[constants++] = operand.value;
        index = std::uint8_t(at);
        return at < kMemoValues;
    };
    for (const cStep &step : m_steps) {
        cMemoStep memoStep;
        memoStep.operation = step.operation;
        memoStep.exact = step.exact;
        memoStep.slot = std::uint8_t(kMemoNames + step.slot);
        if (!place(step.operands[1], memoStep.a) || !place(step.operands[0], memoStep.b))
            return false;
        m_memoSteps.push_back(memoStep);
    }
    return true;
}

// The deepest stack the evaluation reaches before it ends or fails.
void cExpression::ComputeMaxDepth()
{
    std::int32_t depth = 0;
    m_maxDepth = 1;
    for (const cToken &token : postfix) {
        if (token.kind != cToken::eKind::Operation)
            ++depth;
        else if (depth < token.argumentCount)
            break;
        else
            depth = depth - token.argumentCount + 1;
        m_maxDepth = std::max(m_maxDepth, depth);
    }
}

std::vector<std::string> cExpression::GetPostfix() const
{
    std::vector<std::string> texts;
    for (const cToken &token : postfix)
        texts.push_back(token.text);
    return texts;
}

// The operands are read through the fields found for them; when their bits are those of the
// last evaluation, so is the result. Left alone while other threads may evaluate.
// tFields tells the type of every field when they are all of one.
template <cExpression::eMemoFields tFields>
[[gnu::always_inline]] inline std::uint64_t cExpression::ReadMemoField(std::int32_t i) const
{
    const bool isInt = tFields == eMemoFields::Mixed ? m_memo.isInt[i] : tFields == eMemoFields::Ints;
    return isInt ? std::uint32_t(*static_cast<const int *>(m_memo.fields[i]))
                 : std::bit_cast<std::uint64_t>(*static_cast<const double *>(m_memo.fields[i]));
}

// The value that ReadMemoField's bits stand for.
template <cExpression::eMemoFields tFields>
[[gnu::always_inline]] inline double cExpression::MemoOperand(std::int32_t i,
                                                              std::uint64_t bits) const
{
    const bool isInt = tFields == eMemoFields::Mixed ? m_memo.isInt[i] : tFields == eMemoFields::Ints;
    return isInt ? double(std::int32_t(std::uint32_t(bits))) : std::bit_cast<double>(bits);
}

[[gnu::always_inline]] inline bool cExpression::MemoUsable() const
{
    return m_memo.generation == cNameGeneration::Current() &&
           !tNameBindingFreeze::IsActive();
}

// What needs no call: a folded value, a number. Everything else, a nesting too deep included,
// is left to EvaluateFully.
double cExpression::EvaluateAny(const cExpression &expression, std::string_view contextName)
{
    if (BelowShortcutDepth()) {
        if (expression.m_shape == eShape::Call)
            return expression.RunCall();
        if (expression.m_shape == eShape::Folded)
            return expression.m_folded;
        if (expression.m_shape == eShape::Number)
            return expression.postfix.front().value;
    }
    return expression.EvaluateFully(contextName);
}

// A field read needs no call; nothing here throws, so that it needs no handler and no frame.
double cExpression::EvaluateName(const cExpression &expression, std::string_view contextName)
{
    double value;
    if (BelowShortcutDepth() && expression.postfix.front().binding.ReadField(contextName, value))
        return value;
    return expression.EvaluateFully(contextName);
}

// Without the token, its binding's generation and its kind; any other context, and a field
// that no longer holds, are left to EvaluateName.
template <bool tInt>
double cExpression::EvaluateNameField(const cExpression &expression, std::string_view contextName)
{
    const cNameField &name = expression.m_nameField;
    if (BelowShortcutDepth() && name.generation == cNameGeneration::Current() &&
        contextName.data() == name.context && contextName.size() == name.size)
        return tInt ? *static_cast<const int *>(name.field)
                    : *static_cast<const double *>(name.field);
    return EvaluateName(expression, contextName);
}

// After the binding of a lone name was made or used by EvaluateFully; never while other threads
// may evaluate.
void cExpression::ChooseNameField() const
{
    bool isInt = false;
    cNameField name;
    name.field = postfix.front().binding.QuickField(isInt, name.context, name.size);
    if (!name.field) {
        m_evaluate = &EvaluateName;
        return;
    }
    name.generation = cNameGeneration::Current();
    m_nameField = name;
    m_evaluate = isInt ? &EvaluateNameField<true> : &EvaluateNameField<false>;
}

// Nothing in a prepared sample throws; its kind is told when chosen.
template <tPreparedSample::eKind tKind, bool tInRange>
double cExpression::EvaluateSample(const cExpression &expression, std::string_view contextName)
{
    if (!BelowShortcutDepth())
        return expression.EvaluateFully(contextName);
    using enum tPreparedSample::eKind;
    const double value = tKind == Triangular && tInRange
                             ? DrawOrdinaryTriangular(expression.m_sample, CurrentStreams())
                             : DrawPrepared<tKind>(expression.m_sample, CurrentStreams());
    return tInRange ? cNumberText::Round6InRange(value) : cNumberText::Round6Positive(value);
}

// The fields' bits are compared as they are read; the steps read them again. tNames is the
// number of names, 0 for any.
template <std::int32_t tNames, cExpression::eMemoFields tFields>
double cExpression::EvaluateMemo(const cExpression &expression, std::string_view contextName)
{
    const cMemo &memo = expression.m_memo;
    if (!BelowShortcutDepth() || !expression.MemoUsable())
        return expression.EvaluateFully(contextName);
    const std::int32_t names = tNames != 0 ? tNames : expression.m_memoNames;
    std::uint64_t differ = 0;
    for (std::int32_t i = 0; i < names; ++i)
        differ |= expression.ReadMemoField<tFields>(i) ^ memo.operands[i];
    return differ == 0 ? memo.result : expression.RunMemoSteps<tNames, tFields>();
}

// The one every expression starts with, named by the header.
template double cExpression::EvaluateMemo<0, cExpression::eMemoFields::Mixed>(
    const cExpression &expression, std::string_view contextName);

// Fields all of one type, as many as there are, are checked without a test of the count or
// the type per field.
cExpression::tEvaluate cExpression::ChooseMemoCheck() const
{
    using enum eMemoFields;
    static constexpr tEvaluate kInts[] = {&EvaluateMemo<1, Ints>, &EvaluateMemo<2, Ints>,
                                          &EvaluateMemo<3, Ints>, &EvaluateMemo<4, Ints>};
    static constexpr tEvaluate kDoubles[] = {&EvaluateMemo<1, Doubles>, &EvaluateMemo<2, Doubles>,
                                             &EvaluateMemo<3, Doubles>, &EvaluateMemo<4, Doubles>};
    static_assert(std::size(kInts) == kMemoNames && std::size(kDoubles) == kMemoNames);
    const auto ints = std::count(m_memo.isInt, m_memo.isInt + m_memoNames, true);
    if (ints == m_memoNames && PrepareIntSum()) {
        static constexpr tEvaluate kSums[2][2] = {
            {&EvaluateIntSum<false, false>, &EvaluateIntSum<false, true>},
            {&EvaluateIntSum<true, false>, &EvaluateIntSum<true, true>}};
        return kSums[m_memoSteps.size() == 2][m_intSum.subtract];
    }
    if (ints == m_memoNames)
        return kInts[m_memoNames - 1];
    return ints == 0 ? kDoubles[m_memoNames - 1] : &EvaluateMemo<0, Mixed>;
}

// The sum of two ints is an integer below 2^33 in size, its own six-decimal text; a comparison
// is exact and raises nothing. The other operand of the comparison must be a number of the
// table (names are written there only by the steps of a miss). Called once the fields are found.
bool cExpression::PrepareIntSum() const
{
    if (m_memoSteps.empty() || m_memoSteps.size() > 2)
        return false;
    const cMemoStep &sum = m_memoSteps.front();
    if ((sum.operation != eOperation::Add && sum.operation != eOperation::Subtract) ||
        sum.a >= m_memoNames || sum.b >= m_memoNames)
        return false;
    cIntSum prepared;
    prepared.first = static_cast<const int *>(m_memo.fields[sum.a]);
    prepared.second = static_cast<const int *>(m_memo.fields[sum.b]);
    prepared.subtract = sum.operation == eOperation::Subtract;
    if (m_memoSteps.size() == 2) {
        const cMemoStep &comparison = m_memoSteps.back();
        const bool sumFirst = comparison.a == sum.slot;
        const std::uint8_t number = sumFirst ? comparison.b : comparison.a;
        if (!comparison.exact || (!sumFirst && comparison.b != sum.slot) ||
            number < kMemoNames + m_maxResults)
            return false;
        if (!SumRange(comparison.operation, sumFirst, m_memo.values[number], prepared))
            return false;
    }
    m_intSum = prepared;
    return true;
}

// The integers x for which "x op c" (or "c op x") gives 1: those from lowest to highest, or,
// when outside, all others. A sum lies within 2^32 of 0, so the ends are cut to 2^33 either
// side, and a range with nothing in it becomes the one sum 2^33.
bool cExpression::SumRange(eOperation operation, bool sumFirst, double c, cIntSum &range)
{
    constexpr double kInfinity = HUGE_VAL;
    static constexpr double kBeyond = 0x1p33;
    // c op x is x op' c, op' the mirrored comparison.
    if (!sumFirst) {
        switch (operation) {
        case eOperation::Less: operation = eOperation::Greater; break;
        case eOperation::Greater: operation = eOperation::Less; break;
        case eOperation::LessEqual: operation = eOperation::GreaterEqual; break;
        case eOperation::GreaterEqual: operation = eOperation::LessEqual; break;
        default: break;
        }
    }
    const auto between = [&range](double lowest, double highest, bool outside) {
        lowest = std::clamp(lowest, -kBeyond, kBeyond);
        highest = std::clamp(highest, -kBeyond, kBeyond);
        if (lowest > highest)
            lowest = highest = kBeyond;
        range.lowest = std::int64_t(lowest);
        range.span = std::uint64_t(std::int64_t(highest) - range.lowest);
        // All others: from the one after highest round to the one before lowest.
        if (outside) {
            range.lowest = std::int64_t(highest) + 1;
            range.span = ~range.span - 1;
        }
        return true;
    };
    const auto none = [&between] { return between(kInfinity, -kInfinity, false); };
    const auto all = [&between] { return between(-kInfinity, kInfinity, false); };
    // Not a number compares false, and is not 0.
    const bool unordered = std::isnan(c);
    const auto ordered = [&](double lowest, double highest) {
        return unordered ? none() : between(lowest, highest, false);
    };
    switch (operation) {
    case eOperation::Equal:
    case eOperation::NotEqual: {
        const bool equal = operation == eOperation::Equal;
        if (unordered || std::floor(c) != c)
            return equal ? none() : all();
        return between(c, c, !equal);
    }
    case eOperation::GreaterEqual: return ordered(std::ceil(c), kInfinity);
    case eOperation::Greater: return ordered(std::floor(c) + 1, kInfinity);
    case eOperation::LessEqual: return ordered(-kInfinity, std::floor(c));
    case eOperation::Less: return ordered(-kInfinity, std::ceil(c) - 1);
    case eOperation::And: return c != 0 ? between(0, 0, true) : none();
    case eOperation::Or: return c != 0 ? all() : between(0, 0, true);
    default: return false;
    }
}

// The memo's fields hold, all ints (read as RunMemoSteps reads them, as doubles). Nothing is
// written, so that this holds while IF conditions are evaluated side by side as well, and gives
// what the steps would give then.
template <bool tCompared, bool tSubtract>
double cExpression::EvaluateIntSum(const cExpression &expression, std::string_view contextName)
{
    if (!BelowShortcutDepth() || expression.m_memo.generation != cNameGeneration::Current())
        return expression.EvaluateFully(contextName);
    const cIntSum &sum = expression.m_intSum;
    const std::int64_t a = *sum.first;
    const std::int64_t b = *sum.second;
    // Exact, as the doubles are: the sum needs 34 bits.
    const std::int64_t value = tSubtract ? a - b : a + b;
    if constexpr (tCompared)
        return double(std::uint64_t(value - sum.lowest) <= sum.span);
    else
        return double(value);
}

// Every failure of an evaluation carries the text of the expression as its detail.
template <typename tRun>
[[gnu::always_inline]] inline double cExpression::WithDetail(const tRun &run) const
{
    try {
        return run();
    } catch (cException &e) {
        e.SetDetail(text);
        throw;
    }
}

// Apart, so that the entry keeps no frame.
[[gnu::noinline]] double cExpression::RunCall() const
{
    return WithDetail([this] {
        const cStep &step = m_steps.front();
        return cNumberText::Round6(step.function(step.values, CurrentStreams()));
    });
}

[[gnu::noinline]] double cExpression::EvaluateFully(std::string_view contextName) const
{
    return WithDetail([this, contextName] {
        // Only calls that may evaluate another expression are counted, this one is not: the
        // count is the number of evaluations this one is nested in.
        if (tNestedEvaluation::AtLimit())
            FailNesting();
        if (cFastPaths::On()) {
            switch (m_shape) {
            case eShape::Name: {
                const double value =
                    postfix.front().binding.Resolve(postfix.front().text, contextName);
                if (!tNameBindingFreeze::IsActive())
                    ChooseNameField();
                return value;
            }
            case eShape::Call:
            case eShape::Sample: return RunCall();
            case eShape::Memo: return RunMemo(contextName);
            case eShape::Steps: return RunStepsAnyLength(contextName);
            case eShape::Folded: return m_folded;
            case eShape::Number: return postfix.front().value;
            case eShape::General: break;
            }
        }
        if (m_remote)
            return EvaluateRemote();
        return RunPlain(contextName);
    });
}

double cExpression::RunStepsAnyLength(std::string_view contextName) const
{
    if (m_maxResults <= kLocalResults) {
        double results[kLocalResults];
        return RunSteps(contextName, results);
    }
    std::vector<double> results(static_cast<std::size_t>(m_maxResults));
    return RunSteps(contextName, results.data());
}

// The fields still hold, only their values changed: the steps take the values read through
// them. Steps that fail leave no result: the operands are already the new ones.
template <std::int32_t tNames, cExpression::eMemoFields tFields>
[[gnu::noinline]] double cExpression::RunMemoSteps() const
{
    double *values = m_memo.values;
    const std::int32_t names = tNames != 0 ? tNames : m_memoNames;
    for (std::int32_t i = 0; i < names; ++i) {
        m_memo.operands[i] = ReadMemoField<tFields>(i);
        values[i] = MemoOperand<tFields>(i, m_memo.operands[i]);
    }
    return WithDetail([this, values] {
        try {
            double value = 0.0;
            for (const cMemoStep &step : m_memoSteps) {
                value = Binary(step.operation, values[step.a], values[step.b]);
                if (!step.exact)
                    value = cNumberText::Round6(value);
                values[step.slot] = value;
            }
            m_memo.result = value;
            return value;
        } catch (...) {
            m_memo.generation = cMemo::kInvalid;
            throw;
        }
    });
}

// The steps resolve every name; the fields are found anew once they succeed.
double cExpression::RunMemo(std::string_view contextName) const
{
    if (tNameBindingFreeze::IsActive())
        return RunStepsAnyLength(contextName);
    m_memo.generation = cMemo::kInvalid;
    const double value = RunStepsAnyLength(contextName);
    if (!FindMemoFields())
        return value;
    for (std::int32_t i = 0; i < m_memoNames; ++i)
        m_memo.operands[i] = ReadMemoField<eMemoFields::Mixed>(i);
    m_evaluate = ChooseMemoCheck();
    m_memo.result = value;
    m_memo.generation = cNameGeneration::Current();
    return value;
}

bool cExpression::FindMemoFields() const
{
    for (std::int32_t i = 0; i < m_memoNames; ++i) {
        m_memo.fields[i] =
            postfix[std::size_t(m_memo.names[i])].binding.ContextFreeField(m_memo.isInt[i]);
        if (!m_memo.fields[i])
            return false;
    }
    return true;
}

double cExpression::RunPlain(std::string_view contextName) const
{
    if (m_maxDepth <= kLocalStackDepth) {
        cStackEntry stack[kLocalStackDepth];
        return Run(stack, contextName);
    }
    std::vector<cStackEntry> stack(static_cast<std::size_t>(m_maxDepth));
    return Run(stack.data(), contextName);
}

double cExpression::EvaluateRemote() const
{
    if (text.size() <= kRemoteFrame || !text.starts_with(kRemotePrefix))
        Fail(std::string());
    cNetwork *network = cNetwork::Instance();
    if (!network)
        return 0.0;
    const tNestedEvaluation nested; // the answer may come from evaluating an expression
    return network->Get(text.substr(kRemotePrefix.size(), text.size() - kRemoteFrame));
}

double cExpression::Run(cStackEntry *stack, std::string_view contextName) const
{
    const auto resolve = [contextName](const cStackEntry &entry) {
        return entry.name ? entry.name->binding.Resolve(entry.name->text, contextName)
                          : entry.value;
    };
    std::int32_t depth = 0;
    for (const cToken &token : postfix) {
        assert(depth < m_maxDepth || token.kind == cToken::eKind::Operation);
        switch (token.kind) {
        case cToken::eKind::Number:
            stack[depth++] = {token.value, nullptr};
            break;
        case cToken::eKind::Name:
            stack[depth++] = {0.0, &token};
            break;
        case cToken::eKind::Operation: {
            if (depth < token.argumentCount)
                Fail("Incorrect number of arguments for operator or function in:" + text);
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
        Fail(std::string());
    return resolve(stack[0]);
}

// The steps in order, each taking its arguments in popping order as Run does; results holds
// m_maxResults values.
inline double cExpression::RunSteps(std::string_view contextName, double *results) const
{
    return RunStepsWith(results, [contextName](const cToken &name) {
        return name.binding.Resolve(name.text, contextName);
    });
}

// name gives the value of a name token.
template <typename tName>
[[gnu::always_inline]] inline double cExpression::RunStepsWith(double *results,
                                                               const tName &name) const
{
    const cToken *tokens = postfix.data();
    // Inline, so that a field read costs no call.
    const auto fetch = [tokens, results, &name](const cOperand &operand)
                           __attribute__((always_inline)) {
        if (operand.name != cOperand::kNone)
            return name(tokens[operand.name]);
        return operand.result != cOperand::kNone ? results[operand.result] : operand.value;
    };
    double value = 0.0;
    for (const cStep &step : m_steps) {
        if (step.binary) {
            const double b = fetch(step.operands[0]);
            const double a = fetch(step.operands[1]);
            value = Binary(step.operation, a, b);
        } else if (step.constant && step.function) {
            value = step.function(step.values, CurrentStreams());
        } else {
            double values[cExpressionContext::kMaxArguments];
            for (std::int32_t i = 0; i < step.argumentCount; ++i)
                values[i] = fetch(step.operands[i]);
            if (!step.function)
                Fail("Operator or Function not recognized.");
            value = step.function(values, CurrentStreams());
        }
        if (!step.exact)
            value = cNumberText::Round6(value);
        results[step.slot] = value;
    }
    return value; // the last step leaves the one value there is
}

// values holds the second operand first.
double cExpression::ApplyOperation(eOperation operation, const double *values)
{
    if (IsFunction(operation))
        return cFunctions::Apply(operation, values, CurrentStreams());
    if (!IsBinary(operation))
        Fail("Operator or Function not recognized.");
    return Binary(operation, values[1], values[0]);
}
