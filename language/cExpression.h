#pragma once
// One compiled expression of the model language: its text and its postfix token list.
// Owned by the model element (or, for IF hooks, shared by the hook). Changed only by SetText,
// which builds the new list aside and replaces the old one only when compiling and the check
// evaluation succeed. Evaluate is const and keeps all scratch state on the caller's stack, so
// one expression may be evaluated on several threads at once; its one kept state, the memo (the
// last operands and result, and the table its steps work in), is used on the user-interface
// thread only and left alone while IF conditions are evaluated side by side.
#include "engine/cFastPaths.h"
#include "language/cExpressionContext.h"
#include "language/cFunctions.h"
#include "language/cNameResolver.h"
#include "language/tPreparedSample.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class cExpression
{
public:
    // The most operands, operators and brackets an expression may have (a 2 MB text of
    // "1+1+..."): a longer text is refused with a clear message (code 2) before it takes more
    // memory than its tokens up to the limit, and the expression stays as it was.
    static constexpr std::size_t MaxTokens = std::size_t(1) << 20;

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
    double Evaluate(std::string_view contextName = {}) const
    {
        if (m_shape == eShape::Number && cFastPaths::On())
            return m_folded;
        return m_evaluate(*this, contextName);
    }
    std::string GetText() const { return text; }
    // The token texts in postfix order.
    std::vector<std::string> GetPostfix() const;
    // The remote-value form GET("name"): evaluating it waits for the remote controller.
    bool IsRemote() const { return m_remote; }

    // A text with a single quote anywhere loses its first and last characters.
    static std::string StripQuotes(const std::string &text);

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

    // An argument of a step: a name, resolved when the step takes it as the list does; the
    // result of an earlier step, in the result slot that step wrote; or a number, a literal
    // or a folded constant subexpression.
    struct cOperand
    {
        static constexpr std::int32_t kNone = -1;

        std::int32_t name = kNone;   // its index in postfix
        std::int32_t result = kNone; // the slot
        double value = 0.0;
    };
    // One operator or function of the list, its arguments in popping order (last first). The
    // slot of its result is the stack depth it would have in the list, less the operands.
    struct cStep
    {
        eOperation operation = eOperation::Not;
        bool binary = false; // a two-argument operator, computed in the step loop itself
        bool exact = false;  // the result is 0 or 1, its own six-decimal text
        bool constant = false; // every argument is a number: values holds them all
        std::int32_t argumentCount = 0;
        std::int32_t slot = 0;
        // A function row's implementation; none for an operator that is not binary, which
        // raises "Operator or Function not recognized." once its arguments are taken.
        cFunctions::tImplementation function = nullptr;
        cOperand operands[cExpressionContext::kMaxArguments];
        double values[cExpressionContext::kMaxArguments] = {};
    };

    // The last operand values of an expression whose result follows from them alone, and that
    // result. Valid only after steps that succeeded, while the name generation is the one the
    // fields were found in, and only when every name reads a field whatever the context.
    static constexpr std::int32_t kMemoNames = 4;
    // The memo's own form of the steps reads and writes one table of values: the names'
    // operands first, then the step results, then the numbers.
    static constexpr std::int32_t kMemoValues = 32;
    struct cMemoStep
    {
        eOperation operation = eOperation::Not;
        bool exact = false;
        std::uint8_t a = 0; // the first operand's place in the table
        std::uint8_t b = 0;
        std::uint8_t slot = 0;
    };
    struct cMemo
    {
        // No generation is all ones.
        static constexpr std::uint64_t kInvalid = ~std::uint64_t(0);

        std::int32_t names[kMemoNames] = {}; // their indices in postfix
        const void *fields[kMemoNames] = {};
        bool isInt[kMemoNames] = {};
        // The fields' bits (an int's zero-extended) when the result was worked out.
        std::uint64_t operands[kMemoNames] = {};
        double result = 0.0;
        // The name generation the fields were found in; kInvalid while no result holds.
        std::uint64_t generation = kInvalid;
        double values[kMemoValues] = {};
    };

    void Compile(std::string_view contextName);
    void ComputeMaxDepth();
    void BuildSteps();
    void ChooseMemo();
    // What Evaluate calls for every shape but a lone number: chosen for the shape when
    // compiled (for a memo, for its fields when they are found), so that the shape is not
    // tested again at every evaluation. Each answers only below the shortcut depth.
    using tEvaluate = double (*)(const cExpression &expression, std::string_view contextName);
    static bool BelowShortcutDepth()
    {
        return tNestedEvaluation::Depth() < cFastPaths::ShortcutDepth();
    }
    void ChooseEvaluate();
    static double EvaluateAny(const cExpression &expression, std::string_view contextName);
    static double EvaluateName(const cExpression &expression, std::string_view contextName);
    // A lone name whose binding reads a field without a compare for the context it was made
    // for: that field, found in the generation it holds for, read without going through the
    // token (tInt: an int field). Chosen on the user-interface thread only.
    struct cNameField
    {
        const void *field = nullptr;
        const char *context = nullptr;
        std::size_t size = 0;
        std::uint64_t generation = ~std::uint64_t(0);
    };
    template <bool tInt>
    static double EvaluateNameField(const cExpression &expression, std::string_view contextName);
    void ChooseNameField() const;
    // tInRange: every value the sample gives lies where Round6InRange applies.
    template <tPreparedSample::eKind tKind, bool tInRange>
    static double EvaluateSample(const cExpression &expression, std::string_view contextName);
    tEvaluate ChooseSample() const;
    double EvaluateFully(std::string_view contextName) const;
    template <typename tRun> double WithDetail(const tRun &run) const;
    double RunCall() const;
    double EvaluateRemote() const;
    double Run(cStackEntry *stack, std::string_view contextName) const;
    double RunSteps(std::string_view contextName, double *results) const;
    template <typename tName> double RunStepsWith(double *results, const tName &name) const;
    double RunStepsAnyLength(std::string_view contextName) const;
    enum class eMemoFields : std::uint8_t { Mixed, Ints, Doubles };
    template <eMemoFields tFields> std::uint64_t ReadMemoField(std::int32_t i) const;
    template <eMemoFields tFields> double MemoOperand(std::int32_t i, std::uint64_t bits) const;
    bool MemoUsable() const;
    // The check of a memo's operands, chosen for the fields found: as many names as there
    // are and all of one type, or any mix.
    template <std::int32_t tNames, eMemoFields tFields>
    static double EvaluateMemo(const cExpression &expression, std::string_view contextName);
    tEvaluate ChooseMemoCheck() const;
    // Two int fields added or subtracted, perhaps compared with a number: worked out at every
    // evaluation, which costs less than the check and the steps that follow every change. The
    // sum is an integer, and every comparison of an integer with a number asks whether it lies
    // in a range (or outside it, which is a range too when the integers wrap around).
    struct cIntSum
    {
        const int *first = nullptr;
        const int *second = nullptr;
        bool subtract = false;
        // The sums x that give 1 are those for which x - lowest, wrapped to 64 bits, is at
        // most span.
        std::int64_t lowest = 0;
        std::uint64_t span = 0;
    };
    bool PrepareIntSum() const;
    static bool SumRange(eOperation operation, bool sumFirst, double c, cIntSum &range);
    template <bool tCompared, bool tSubtract>
    static double EvaluateIntSum(const cExpression &expression, std::string_view contextName);
    template <std::int32_t tNames, eMemoFields tFields> double RunMemoSteps() const;
    bool BuildMemoSteps();
    double RunMemo(std::string_view contextName) const;
    bool FindMemoFields() const;
    double RunPlain(std::string_view contextName) const;
    static double ApplyOperation(eOperation operation, const double *values);

    // What Evaluate can answer without walking the list: a lone number, a lone name, a list
    // whose operators all fold into one number, a lone function of numbers (a prepared
    // sample, when it is one), or the precompiled steps of a list that evaluates without a
    // stack error (with a memo, when it may have one).
    enum class eShape : std::uint8_t { General, Number, Name, Folded, Call, Sample, Steps, Memo };


    std::string text;
    std::vector<cToken> postfix;
    std::vector<cStep> m_steps;
    // The value of a Folded list, and a lone Number's.
    double m_folded = 0.0;
    tPreparedSample m_sample;
    eShape m_shape = eShape::General;
    bool m_remote = false;
    std::int32_t m_maxDepth = 0;
    // The most step results held at once.
    std::int32_t m_maxResults = 0;
    // The names the memo compares; 0 for an expression without a memo (one that is not Memo).
    std::int32_t m_memoNames = 0;
    // Used on the user-interface thread only, never while IF conditions are evaluated.
    mutable cMemo m_memo;
    // A memo's check while its fields hold, EvaluateMemo<0, Mixed> before they are found.
    mutable tEvaluate m_evaluate = &EvaluateAny;
    std::vector<cMemoStep> m_memoSteps;
    mutable cIntSum m_intSum;
    mutable cNameField m_nameField;
};
