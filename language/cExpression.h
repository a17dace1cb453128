#pragma once
// One compiled expression of the model language: its text and its postfix token list.
// Owned by the model element (or, for IF hooks, shared by the hook). Changed only by SetText,
// which builds the new list aside and replaces the old one only when compiling and the check
// evaluation succeed. Evaluate is const and keeps all scratch state on the caller's stack, so
// one expression may be evaluated on several threads at once.
#include "language/cExpressionContext.h"
#include "language/cNameResolver.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class cExpression
{
public:
    // No text: evaluating it fails like an empty postfix list.
    cExpression() = default;
    // Strips the quotes of a model-code word, then SetText. Throws cException.
    explicit cExpression(const std::string &text, bool skipCheck = false,
                         std::string_view contextName = {});

    // Compiles the text and, unless skipCheck, evaluates it once as a check; replaces the
    // current expression only on success. On failure the exception's detail holds the text.
    bool SetText(const std::string &newText, bool skipCheck = false,
                 std::string_view contextName = {});
    // The value on behalf of the element named contextName (empty for model code). Throws
    // cException with the expression text as its detail.
    double Evaluate(std::string_view contextName = {}) const;
    std::string GetText() const { return text; }
    // The token texts in postfix order.
    std::vector<std::string> GetPostfix() const;
    // The remote-value form GET("name"): evaluating it waits for the remote controller.
    bool IsRemote() const { return m_remote; }

    // A text with a single quote anywhere loses its first and last characters.
    static std::string StripQuotes(const std::string &text);

    // Off: a lone number or name is evaluated by walking the list like any other expression
    // (for the tests that compare the two).
    static void SetShortcuts(bool enabled);

private:
    // A postfix entry, classified once when compiled. A literal number is read here; a name is
    // resolved again at every use, since elements may be renamed between runs, through a
    // binding that holds only while nothing was renamed, registered or removed meanwhile.
    struct cToken
    {
        enum class eKind : std::uint8_t { Number, Name, Operation };

        eKind kind = eKind::Number;
        eOperation operation = eOperation::Not;
        std::int32_t argumentCount = 0;
        double value = 0.0;
        std::string text;
        mutable cNameBinding binding;
    };
    // An evaluation stack entry: a number, or a name not yet resolved.
    struct cStackEntry
    {
        double value;
        const cToken *name;
    };

    void Compile(std::string_view contextName);
    void ComputeMaxDepth();
    double EvaluateRemote() const;
    double Run(cStackEntry *stack, std::string_view contextName) const;
    double ApplyOperation(eOperation operation, const double *values) const;

    // What Evaluate can answer without walking the list: a lone number or a lone name.
    enum class eShape : std::uint8_t { General, Number, Name };

    std::string text;
    std::vector<cToken> postfix;
    eShape m_shape = eShape::General;
    bool m_remote = false;
    std::int32_t m_maxDepth = 0;
};
