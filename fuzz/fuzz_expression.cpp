// Fuzzes the expression compiler and evaluator: arbitrary bytes as an expression text,
// compiled with and without the check, evaluated twice from the same stream position.
// An input may fail only with cException; both evaluations must agree bit for bit.
#include "fuzzNetwork.h"

#include "engine/cException.h"
#include "language/cExpression.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The value of the expression from stream 0 seeded with 1; false when it fails.
bool EvaluateSeeded(const cExpression &expression, std::string_view contextName, double &value)
{
    FuzzNetwork().GetContext().GetStreams().SetSeed(1);
    try {
        value = expression.Evaluate(contextName);
        return true;
    } catch (const cException &) {
        return false;
    }
}

void CheckRepeatable(const cExpression &expression, std::string_view contextName)
{
    double first = 0;
    double second = 0;
    const bool ok = EvaluateSeeded(expression, contextName, first);
    if (ok != EvaluateSeeded(expression, contextName, second))
        std::abort();
    if (ok && std::memcmp(&first, &second, sizeof first) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    cFuzzNetwork &network = FuzzNetwork();
    network.StartInput();
    const std::string text(reinterpret_cast<const char *>(data), size);
    // The context name matters for PredNode and nDraws: a link's name, or none.
    const std::string_view contextName = size % 2 ? "L1" : "";
    try {
        cExpression checked(text, false, contextName);
        if (checked.GetText() != cExpression::StripQuotes(text))
            std::abort();
        CheckRepeatable(checked, contextName);
    } catch (const cException &) { }
    cExpression unchecked;
    try {
        unchecked.SetText(text, true, contextName);
    } catch (const cException &) {
        // A refused text leaves the empty expression, which still fails cleanly below.
        if (!unchecked.GetText().empty())
            std::abort();
    }
    CheckRepeatable(unchecked, contextName);
    return 0;
}
