#pragma once
// One compiled expression of the model language. Temporary stand-in on the engine branch: it
// reads a lone operand (a number or a name) until the full evaluator lands.
#include <string>
#include <string_view>

class cExpression
{
public:
    explicit cExpression(const std::string &text, bool skipCheck = false,
                         std::string_view contextName = {});
    virtual ~cExpression() = default;

    // Replaces the text only when the check evaluation succeeds. Throws cException.
    bool SetText(const std::string &text, bool skipCheck = false, std::string_view contextName = {});
    double Evaluate(std::string_view contextName = {}) const;
    std::string GetText() const { return m_text; }

private:
    std::string m_text;
};
