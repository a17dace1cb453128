#pragma once
// The language state that expressions evaluate against: the operator table, the named-value
// registry (SAVEVALUE and VARIABLE names), the activity instance currently being worked on and
// the random stream set. One per model, a member of cNetwork; unit tests without a model get a
// process-wide stand-in through Current(). The operator table is built once and only read, so
// IF conditions may evaluate on several threads; the named values and the current instance
// change only on the user-interface thread.
#include "language/cRandomStreams.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class cActInstance;

// What a row of the operator table does when evaluated.
enum class eOperation : std::uint8_t {
    Get,
    Post,
    OpenParen,
    CloseParen,
    OpenBracket,
    CloseBracket,
    Not,
    Power,
    Divide,
    Multiply,
    Add,
    Remainder,
    Subtract,
    Equal,
    NotEqual,
    GreaterEqual,
    LessEqual,
    Less,
    Greater,
    And,
    Or,
    Separator,
    Beta,
    sBeta,
    Erlang,
    sErlang,
    Exponential,
    sExponential,
    Gamma,
    sGamma,
    Normal,
    sNormal,
    NormalInv,
    StdNormalInv,
    Pert,
    sPert,
    Pertpg,
    sPertpg,
    Rnd,
    sRnd,
    ScaledBeta,
    sScaledBeta,
    Triangular,
    sTriangular,
    Uniform,
    sUniform
};

struct tOperatorEntry
{
    enum { Operator = 0, Function = 1, Separator = 2 };

    std::string name;
    std::int32_t argumentCount = 0;
    double precedence = 0.0;
    std::int32_t kind = Operator;
    eOperation operation = eOperation::Not;
};

// Ordered by the byte order of the names: the tokenizer depends on that order.
using tOperatorTable = std::map<std::string, tOperatorEntry, std::less<>>;

class cExpressionContext
{
public:
    enum { SaveValue = 1, Variable = 2 };
    // The most arguments of any row (sScaledBeta).
    static constexpr int kMaxArguments = 5;

    cExpressionContext() = default;
    cExpressionContext(const cExpressionContext &) = delete;
    cExpressionContext &operator=(const cExpressionContext &) = delete;

    // The context of the process-wide model, or the stand-in while no model exists.
    static cExpressionContext &Current();

    // The same immutable table for every context.
    static const tOperatorTable &OperatorTable();
    const tOperatorTable &GetOperatorTable() const { return OperatorTable(); }

    // An operand text as a double: a number when the whole text reads as one, else the name
    // rules (ResolveName). Exceptions of the name rules pass through.
    static double ResolveOperand(std::string_view text, std::string_view contextName);

    // Adds the name with its kind unless it is declared already (the first kind stays).
    void Declare(const std::string &name, int kind);
    // The declared kind, 0 for an undeclared name; never adds an entry.
    int GetKind(std::string_view name) const;
    const std::map<std::string, int, std::less<>> &GetNamedValues() const { return m_named; }
    void ClearNamedValues();
    // The registry as it was when a copy of GetNamedValues() was taken.
    void RestoreNamedValues(const std::map<std::string, int, std::less<>> &named);

    // Not owned; set by the engine while it works on one instance.
    void SetCurrentInstance(const cActInstance *instance) { m_currentInstance = instance; }
    const cActInstance *GetCurrentInstance() const { return m_currentInstance; }
    void ClearCurrentInstance() { m_currentInstance = nullptr; }

    cRandomStreams &GetStreams() { return m_streams; }
    const cRandomStreams &GetStreams() const { return m_streams; }

private:
    std::map<std::string, int, std::less<>> m_named;
    const cActInstance *m_currentInstance = nullptr;
    cRandomStreams m_streams;
};
