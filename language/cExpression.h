#pragma once
// One compiled expression of the model language: its text, its postfix list (cPostfix) and the
// plan that evaluates it (cExpressionPlan.h). Owned by the model element (or, for IF hooks,
// shared by the hook). Changed only by SetText, which builds the new expression aside and
// replaces the old one only when compiling and the check evaluation succeed. Evaluate is const
// and keeps its scratch state on the caller's stack; what a plan keeps between evaluations,
// and on which threads, is stated where the plan is chosen (cExpressionPlan.cpp).
#include "engine/cFastPaths.h"
#include "language/cExpressionPlan.h"
#include "language/cPostfix.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class cExpression
{
public:
    // The most operands, operators and brackets an expression may have (see cPostfix).
    static constexpr std::size_t MaxTokens = cPostfix::kMaxTokens;

    // No text: evaluating it fails like an empty postfix list.
    cExpression();
    // Strips the quotes of a model-code word, then SetText. Throws cException.
    explicit cExpression(const std::string &text, bool skipCheck = false,
                         std::string_view contextName = {});
    cExpression(const cExpression &other);
    cExpression &operator=(const cExpression &other);
    cExpression(cExpression &&) noexcept = default;
    cExpression &operator=(cExpression &&) noexcept = default;
    ~cExpression();

    // Compiles the text and, unless skipCheck, evaluates it once as a check; replaces the
    // current expression only on success. On failure the exception's detail holds the text.
    bool SetText(const std::string &newText, bool skipCheck = false,
                 std::string_view contextName = {});
    // The value on behalf of the element named contextName (empty for model code). Throws
    // cException with the expression text as its detail. A lone number answers inline.
    double Evaluate(std::string_view contextName = {}) const
    {
        if (m_isNumber && cFastPaths::On())
            return m_number;
        return m_plan->Run(*this, contextName);
    }
    std::string GetText() const { return text; }
    // The token texts in postfix order.
    std::vector<std::string> GetPostfix() const;
    // The remote-value form GET("name"): evaluating it waits for the remote controller.
    bool IsRemote() const { return m_postfix.IsRemote(); }

    // A text with a single quote anywhere loses its first and last characters.
    static std::string StripQuotes(const std::string &text);

    // For the plans. The nesting check, then the plan's slow path (fast paths on) or the
    // plain evaluator, the text added to any failure.
    double EvaluateFully(std::string_view contextName) const;
    // The plain evaluator: the postfix list walked on a stack, every name resolved by its
    // rules. The reference for every plan.
    double EvaluatePlain(std::string_view contextName) const;
    const cPostfix &Postfix() const { return m_postfix; }
    // Every failure of an evaluation carries the text of the expression as its detail.
    template <typename tRun> [[gnu::always_inline]] double WithDetail(const tRun &run) const
    {
        try {
            return run();
        } catch (cException &e) {
            e.SetDetail(text);
            throw;
        }
    }

private:
    // An evaluation stack entry: a number, or a name not yet resolved.
    struct tStackEntry
    {
        double value;
        const tToken *name;
    };

    double Run(tStackEntry *stack, std::string_view contextName) const;
    double EvaluateRemote() const;

    std::string text;
    cPostfix m_postfix;
    // Never null; the plan of an expression without text fails as an empty list does.
    std::unique_ptr<cPlan> m_plan;
    // A lone number, answered without the plan.
    bool m_isNumber = false;
    double m_number = 0.0;
};
