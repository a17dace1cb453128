#include "language/cStatement.h"

#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "engine/cNodeAct.h"
#include "engine/cNodeQueue.h"
#include "engine/cRes.h"
#include "engine/cResType.h"
#include "engine/cTraceText.h"
#include "language/cExpression.h"
#include "language/cNumberText.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kWhitespace = " \t\n\v\f\r";

// Reads the next whitespace-separated word at or after pos; empty at the end of the text.
std::string_view NextWord(std::string_view text, std::size_t &pos)
{
    const std::size_t start = text.find_first_not_of(kWhitespace, pos);
    if (start == std::string_view::npos) {
        pos = text.size();
        return {};
    }
    std::size_t end = text.find_first_of(kWhitespace, start);
    if (end == std::string_view::npos)
        end = text.size();
    pos = end;
    return text.substr(start, end - start);
}

bool HasQuote(std::string_view word)
{
    return word.find('\'') != std::string_view::npos;
}

// An argument that is an expression: constructed with its check, then evaluated again, so a
// random draw in it is made twice and the second value is used.
double EvaluateArgument(const std::string &word)
{
    return cExpression(word).Evaluate();
}

// Truncation toward zero, cut to 32 bits as a C cast through a wide integer would; a value that
// is not a finite number gives 0 (one rule for every "truncated to a 32-bit integer").
std::int32_t TruncateToInt32(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::int64_t>(wrapped)));
}

// The integer part of the value in full (3000000000 stays 3000000000); a value that is not a
// finite number gives 0, as every truncation to an integer does.
void AppendWholePart(std::string &out, double value)
{
    const double whole = std::isfinite(value) ? std::trunc(value) + 0.0 : 0.0; // no "-0"
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
    out.append(buffer, result.ptr);
}

// Splits a PRINT or POST text into the format between the first two double quotes and the
// words after the closing quote.
std::pair<std::string, std::vector<std::string>> SplitFormat(const std::string &text)
{
    const std::size_t open = text.find('"');
    const std::size_t start = open == std::string::npos ? 0 : open + 1;
    const std::size_t close = text.find('"', start);
    if (close == std::string::npos)
        return {text.substr(start), {}};
    return {text.substr(start, close - start), cStatement::SplitWords(text.substr(close + 1))};
}

// --- The keywords

constexpr const char *kSyntaxError = "Syntax error in statement:\n";
constexpr const char *kArgumentCount = "Incorrect number of arguments in statement:\n";

[[noreturn]] void Fail(const char *message, const cStatement &s)
{
    throw cException(eErrorCode::Statement, message + s.GetText());
}

void Require(bool countIsRight, const char *message, const cStatement &s)
{
    if (!countIsRight)
        Fail(message, s);
}

const std::string &Arg(const cStatement &s, std::size_t i)
{
    return s.GetArguments()[i];
}

std::size_t Count(const cStatement &s)
{
    return s.GetArguments().size();
}

void Seed(const cStatement &s, cNetwork &net)
{
    Require(Count(s) == 1, kSyntaxError, s);
    net.GetContext().GetStreams().SetSeed(TruncateToInt32(EvaluateArgument(Arg(s, 0))));
}

void Streams(const cStatement &s, cNetwork &net)
{
    Require(Count(s) == 1, kSyntaxError, s);
    net.GetContext().GetStreams().SetStreams(TruncateToInt32(EvaluateArgument(Arg(s, 0))));
}

void MultiSim(const cStatement &s, cNetwork &net)
{
    Require(Count(s) == 1, kSyntaxError, s);
    const std::int32_t runs = TruncateToInt32(EvaluateArgument(Arg(s, 0)));
    if (runs <= 0)
        Fail("Expression does not evaluate to positive integer in:\n", s);
    net.SetNumRuns(runs);
}

void SaveValue(const cStatement &s, cNetwork &net)
{
    Require(Count(s) == 2, kSyntaxError, s);
    net.GetContext().Declare(Arg(s, 0), cExpressionContext::SaveValue);
    const double value = EvaluateArgument(Arg(s, 1));
    net.SaveValues().insert_or_assign(Arg(s, 0), value);
}

void Variable(const cStatement &s, cNetwork &net)
{
    Require(Count(s) == 2, kSyntaxError, s);
    net.GetContext().Declare(Arg(s, 0), cExpressionContext::Variable);
    auto expression = std::make_unique<cExpression>(Arg(s, 1));
    net.Variables().insert_or_assign(Arg(s, 0), std::move(expression));
}

void AddToResults(const cStatement &s, cNetwork &net)
{
    Require(Count(s) == 2, kSyntaxError, s);
    net.Results().insert_or_assign(Arg(s, 0), Arg(s, 1));
}

// The text goes to SetText unchanged (no quote stripping), so a quoted text fails its check.
void SetAttribute(const cStatement &s, cNetwork &net)
{
    Require(Count(s) >= 3, kSyntaxError, s);
    if (cNodeAct *activity = net.FindActivity(Arg(s, 0)); activity && Arg(s, 1) == "Duration")
        activity->SetRunDurationText(Arg(s, 2));
    else if (cNodeQueue *queue = net.FindQueue(Arg(s, 0)); queue && Arg(s, 1) == "InitialContent")
        queue->SetRunInitialContentText(Arg(s, 2));
}

// The most characterized resources one INIT creates: far beyond any real fleet, and few
// enough that a mistyped count cannot exhaust memory (or loop for ever past 2^53).
constexpr double kMaxCompoundCount = 1000000;

// The count of compound resources is a plain number, not an expression. A count that does not
// read as a number, or an infinite one, is refused rather than read as 0 or looped on forever.
double CompoundCount(const cStatement &s)
{
    double count = 0.0;
    if (!cNumberText::Read(Arg(s, 1), count) || std::isinf(count))
        Fail(kSyntaxError, s);
    if (count > kMaxCompoundCount)
        Fail("Too many resources (at most 1000000) in statement:\n", s);
    return count;
}

void InitCompound(const cStatement &s, cNetwork &net, cNodeQueue &queue, cResTypeCompound &type)
{
    const double count = CompoundCount(s);
    for (double i = 0; count > i; ++i) {
        auto resource = std::make_unique<cResCompound>(&type);
        // Registered before the queue takes it: the tables never name a resource that an
        // ONENTRY statement may already have moved on; its destructor unregisters it.
        cResChar *registered = resource.get();
        net.CharResources().insert_or_assign(registered->GetName(), registered);
        type.Instances().insert_or_assign(registered->GetName(), registered);
        queue.Receive(std::move(resource));
    }
}

void Init(const cStatement &s, cNetwork &net)
{
    Require(Count(s) >= 2, kSyntaxError, s);
    cNodeQueue *queue = net.FindQueue(Arg(s, 0));
    if (!queue)
        Fail("Incorrect queue name in statement:\n", s);
    cResType *type = queue->GetResType();
    if (type && type->IsGeneric()) {
        const double amount = EvaluateArgument(Arg(s, 1));
        queue->Receive(std::make_unique<cResGen>(type, amount));
    } else if (auto *compound = dynamic_cast<cResTypeCompound *>(type)) {
        InitCompound(s, net, *queue, *compound);
    } else {
        Fail("Incorrect resource name in statement:\n", s);
    }
}

void SimulateCondition(const cStatement &s, cNetwork &net)
{
    Require(Count(s) >= 1, kArgumentCount, s);
    net.EndCondition().SetText(Arg(s, 0));
}

void Simulate(const cStatement &s, cNetwork &net)
{
    Require(Count(s) == 0, kArgumentCount, s);
    net.Simulate();
}

void Print(const cStatement &s, cNetwork &net)
{
    Require(Count(s) >= 2, kArgumentCount, s);
    std::string line = cStatement::Format(cStatement::JoinWords(s.GetArguments(), 1));
    line += '\n';
    net.GetRunOutput().AppendText(Arg(s, 0), line);
}

void Post(const cStatement &s, cNetwork &net)
{
    net.Message(cStatement::Format(cStatement::JoinWords(s.GetArguments(), 0)));
}

// The characterized resource at the front of the queue; an empty queue has none to set.
cResChar &FirstCharacterized(const cNodeQueue &queue)
{
    cRes *first = queue.GetFirstResource();
    if (!first || !first->IsCharacterized())
        throw cException(eErrorCode::Statement,
                         "Second part of SAVEPROP variable is not a Characterized Resource.");
    return static_cast<cResChar &>(*first);
}

void AssignAttribute(const cStatement &s, cNetwork &net)
{
    const std::string &target = Arg(s, 0);
    const std::size_t dot = target.find('.');
    cNodeQueue *queue = net.FindQueue(std::string_view(target).substr(0, dot));
    if (!queue)
        throw cException(eErrorCode::Statement,
                         "First part of SAVEPROP variable is not a container.");
    const cExpression expression(Arg(s, 1));
    FirstCharacterized(*queue);
    const double value = expression.Evaluate();
    if (dot == std::string::npos)
        return;
    const std::string_view rest = std::string_view(target).substr(dot + 1);
    // Evaluated first, then the front looked up again: the evaluation may have moved it.
    FirstCharacterized(*queue).SetAttribute(rest.substr(0, rest.find('.')), value);
}

void Assign(const cStatement &s, cNetwork &net)
{
    Require(Count(s) == 2, kArgumentCount, s);
    if (!net.SaveValues().count(Arg(s, 0))) {
        AssignAttribute(s, net);
        return;
    }
    const double value = EvaluateArgument(Arg(s, 1));
    net.SaveValues().insert_or_assign(Arg(s, 0), value);
}

using tKeywordHandler = void (*)(const cStatement &, cNetwork &);

const std::map<std::string, tKeywordHandler, std::less<>> &Keywords()
{
    static const std::map<std::string, tKeywordHandler, std::less<>> keywords{
        {"SEED", Seed},
        {"STREAMS", Streams},
        {"MULTISIM", MultiSim},
        {"SAVEVALUE", SaveValue},
        {"VARIABLE", Variable},
        {"ADDTORESULTS", AddToResults},
        {"SETATTRIBUTE", SetAttribute},
        {"INIT", Init},
        {"SIMULATECONDITION", SimulateCondition},
        {"SIMULATE", Simulate},
        {"PRINT", Print},
        {"POST", Post},
        {"ASSIGN", Assign},
    };
    return keywords;
}

} // namespace

cStatement::cStatement(std::string text)
    : m_text(std::move(text))
{
    auto words = SplitWords(m_text);
    if (!words.empty()) {
        m_keyword = words.front();
        m_arguments.assign(words.begin() + 1, words.end());
    }
}

bool cStatement::Execute()
{
    const auto handler = Keywords().find(m_keyword);
    if (handler == Keywords().end())
        return false;
    cNetwork *network = cNetwork::Instance();
    assert(network && "statements run against the process-wide model");
    handler->second(*this, *network);
    return true;
}

std::vector<std::string> cStatement::SplitWords(const std::string &text)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    for (auto word = NextWord(text, pos); !word.empty(); word = NextWord(text, pos)) {
        std::string grouped(word);
        // A quote opens a group even when the same word closes it again ('x' swallows on).
        if (HasQuote(word)) {
            for (auto more = NextWord(text, pos); !more.empty(); more = NextWord(text, pos)) {
                grouped += ' ';
                grouped += more;
                if (HasQuote(more))
                    break;
            }
        }
        words.push_back(std::move(grouped));
    }
    return words;
}

std::string cStatement::JoinWords(const std::vector<std::string> &words, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) {
        text += words[i];
        text += ' ';
    }
    return text;
}

std::string cStatement::Format(const std::string &text)
{
    const auto [format, words] = SplitFormat(text);
    std::string out;
    auto word = words.begin();
    std::size_t from = 0;
    for (std::size_t percent; (percent = format.find('%', from)) != std::string::npos;) {
        out.append(format, from, percent - from);
        const char conversion = percent + 1 < format.size() ? format[percent + 1] : '\0';
        from = std::min(percent + 2, format.size());
        if (conversion != 'd' && conversion != 'f') {
            // Not a placeholder: the percent sign and its character stay as written, no word.
            out.append(format, percent, from - percent);
            continue;
        }
        if (word == words.end())
            continue; // a placeholder without a word left stands for nothing
        const double value = EvaluateArgument(*word++);
        if (conversion == 'd')
            AppendWholePart(out, value);
        else
            out += cNumberText::FormatFixed6(value);
    }
    out.append(format, from);
    return out;
}
