#pragma once
// One compiled expression of the model language. Temporary stand-in on the engine branch: it
// reads a lone operand (a number or a name) until the full evaluator lands.
#include <string>

class cExpression
{
public:
    explicit cExpression(const std::string &text = "0", bool skipCheck = false,
                         const std::string &contextName = {});
    virtual ~cExpression() = default;

    // Replaces the text only when the check evaluation succeeds. Throws cException.
    bool SetText(const std::string &text, bool skipCheck, const std::string &contextName);
    double Evaluate(const std::string &contextName) const;
    std::string GetText() const { return m_text; }

private:
    std::string m_text;
};
