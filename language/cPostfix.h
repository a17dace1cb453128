#pragma once
// The front of the expression compiler: a text split at the operator table's names and put in
// postfix order, each entry classified once. Immutable once made, apart from the name bindings.
#include "language/cExpressionContext.h"
#include "language/cNameResolver.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A postfix entry. A literal number is read here; a name is resolved again at every use, since
// elements may be renamed between runs, through a binding that holds only while nothing was
// renamed, registered or removed meanwhile.
struct tToken
{
    enum class eKind : std::uint8_t { Number, Name, Operation };

    eKind kind = eKind::Number;
    eOperation operation = eOperation::Not;
    std::int32_t argumentCount = 0;
    double value = 0.0;
    std::string text;
    // Made and remade on the user-interface thread only; frozen (tNameBindingFreeze) while IF
    // conditions are evaluated side by side, when it is only read.
    mutable cNameBinding binding;
};

class cPostfix
{
public:
    // The most operands, operators and brackets an expression may have (a 2 MB text of
    // "1+1+..."): a longer text is refused with a clear message (code 2) before it takes more
    // memory than its tokens up to the limit, and the expression stays as it was.
    static constexpr std::size_t kMaxTokens = std::size_t(1) << 20;

    // Throws cException (code 2) for an empty text and for a bracket or separator without its
    // opening bracket. A text that starts with GET is a remote value and gets no tokens.
    static cPostfix Compile(std::string_view text, std::string_view contextName);
    // The message of a refused text with where it went wrong: a bracket or separator without
    // its partner, or the operator the evaluator has no meaning for; other messages as given.
    static std::string DescribeError(const std::string &text, const std::string &message,
                                     std::string_view contextName);

    bool IsRemote() const { return m_remote; }
    const std::vector<tToken> &Tokens() const { return m_tokens; }
    // The deepest stack the evaluation reaches before it ends or fails.
    std::int32_t MaxDepth() const { return m_maxDepth; }

private:
    void ComputeMaxDepth();

    std::vector<tToken> m_tokens;
    std::int32_t m_maxDepth = 1;
    bool m_remote = false;
};
