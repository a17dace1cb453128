#include "language/cPostfix.h"

#include "engine/cException.h"
#include "language/ApplyOperator.h"
#include "language/cFunctions.h"
#include "language/cNumberText.h"

#include <algorithm>
#include <cmath>

namespace {

[[noreturn]] void Fail(const std::string &message)
{
    throw cException(eErrorCode::Expression, message);
}

// A token of the tokenizer: an operator table row, or an operand text (no row). The text is a
// view into the expression's text or the row's name, so a token costs the same whatever its
// length.
struct tRawToken
{
    std::string_view text;
    const tOperatorEntry *entry = nullptr;
};

bool IsOpening(const tOperatorEntry *entry)
{
    return entry->operation == eOperation::OpenParen || entry->operation == eOperation::OpenBracket;
}

bool IsSkipped(const tOperatorEntry &entry, std::string_view rest, std::size_t position)
{
    const std::string &name = entry.name;
    const std::size_t end = position + name.size();
    if (name.size() == 1 && (name[0] == '<' || name[0] == '>' || name[0] == '!') &&
        end < rest.size() && rest[end] == '=')
        return true;
    if (entry.kind == tOperatorEntry::Function)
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
    if ((rest[position - 1] != 'e' && rest[position - 1] != 'E') || rest[position + 1] < '0' ||
        rest[position + 1] > '9')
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
        : m_text(text)
        , m_found(cExpressionContext::OperatorTable().size(), kUnknown)
    { }

    std::vector<tRawToken> Run(std::string_view contextName)
    {
        std::vector<tRawToken> tokens;
        while (m_start < m_text.size()) {
            // Refused before the list grows further: the memory of a compiled expression
            // grows with its tokens, and no model comes near the limit.
            if (tokens.size() >= cPostfix::kMaxTokens)
                Fail("The expression is too long: it has more than " +
                     std::to_string(cPostfix::kMaxTokens) + " operands and operators.");
            std::size_t position = 0;
            const tOperatorEntry *winner = FindWinner(position);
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
    const tOperatorEntry *FindWinner(std::size_t &position)
    {
        const std::string_view rest = m_text.substr(m_start);
        const tOperatorEntry *winner = nullptr;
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
struct tPostfixItem
{
    const tRawToken *operand = nullptr;
    const tOperatorEntry *entry = nullptr;
};

// Operator-precedence conversion. A stack that runs empty where an entry is needed means a
// closing bracket or separator without its opening bracket: code 2, empty message.
class cPostfixBuilder
{
public:
    void Add(const tRawToken &token)
    {
        const tOperatorEntry *entry = token.entry;
        if (!entry)
            m_output.push_back({&token, nullptr});
        else if (entry->kind == tOperatorEntry::Function || IsOpening(entry))
            m_stack.push_back(entry);
        else if (entry->kind == tOperatorEntry::Separator)
            PopToOpening();
        else if (entry->operation == eOperation::CloseParen)
            Close(eOperation::OpenParen);
        else if (entry->operation == eOperation::CloseBracket)
            Close(eOperation::OpenBracket);
        else
            PushOperator(entry);
    }

    std::vector<tPostfixItem> Finish()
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

    const tOperatorEntry *Top() const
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
        if (!m_stack.empty() && m_stack.back()->kind == tOperatorEntry::Function)
            PopToOutput();
    }

    static bool Yields(const tOperatorEntry *top, double precedence)
    {
        if (precedence > 0)
            return top->precedence >= precedence;
        return precedence < 0 && std::fabs(top->precedence) > std::fabs(precedence);
    }

    void PushOperator(const tOperatorEntry *entry)
    {
        while (!m_stack.empty() && Yields(m_stack.back(), entry->precedence) &&
               !IsOpening(m_stack.back()))
            PopToOutput();
        m_stack.push_back(entry);
    }

    std::vector<const tOperatorEntry *> m_stack;
    std::vector<tPostfixItem> m_output;
};

// Where a refused text went wrong, for the messages that would otherwise say nothing of it.
// Brackets are told by their characters alone: names never contain brackets or commas.
class cErrorPosition
{
public:
    static constexpr std::size_t kQuoted = 60; // longer texts are shown cut, with "..."

    static std::string Describe(const std::string &text, const std::string &message,
                                std::string_view contextName)
    {
        if (text.compare(0, 5, "GET(\"") == 0) // the remote form is not compiled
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
        std::vector<tRawToken> tokens;
        try {
            tokens = cTokenizer(text).Run(contextName);
        } catch (const cException &) {
            return std::string(kNotRecognized) + " in " + Quoted(text);
        }
        std::size_t position = 0;
        for (const tRawToken &token : tokens) {
            const tOperatorEntry *entry = token.entry;
            const bool known = !entry || IsBinary(entry->operation) ||
                               entry->kind == tOperatorEntry::Separator || IsOpening(entry) ||
                               entry->operation == eOperation::CloseParen ||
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

cPostfix cPostfix::Compile(std::string_view text, std::string_view contextName)
{
    cPostfix postfix;
    const std::vector<tRawToken> tokens = cTokenizer(text).Run(contextName);
    // An empty text has nothing to evaluate; refusing it keeps the previous expression.
    if (tokens.empty())
        Fail("Empty expression.");
    if (tokens.front().entry && tokens.front().entry->operation == eOperation::Get) {
        postfix.m_remote = true;
        return postfix;
    }
    cPostfixBuilder builder;
    for (const tRawToken &token : tokens)
        builder.Add(token);
    for (const tPostfixItem &item : builder.Finish()) {
        tToken token;
        if (item.entry) {
            token.kind = tToken::eKind::Operation;
            token.operation = item.entry->operation;
            token.argumentCount = item.entry->argumentCount;
            token.text = item.entry->name;
        } else {
            token.text = std::string(item.operand->text);
            const bool number = cNumberText::Read(token.text, token.value);
            token.kind = number ? tToken::eKind::Number : tToken::eKind::Name;
        }
        postfix.m_tokens.push_back(std::move(token));
    }
    postfix.ComputeMaxDepth();
    return postfix;
}

void cPostfix::ComputeMaxDepth()
{
    std::int32_t depth = 0;
    m_maxDepth = 1;
    for (const tToken &token : m_tokens) {
        if (token.kind != tToken::eKind::Operation)
            ++depth;
        else if (depth < token.argumentCount)
            break;
        else
            depth = depth - token.argumentCount + 1;
        m_maxDepth = std::max(m_maxDepth, depth);
    }
}

std::string cPostfix::DescribeError(const std::string &text, const std::string &message,
                                    std::string_view contextName)
{
    return cErrorPosition::Describe(text, message, contextName);
}
