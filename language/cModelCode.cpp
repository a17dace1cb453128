#include "language/cModelCode.h"

#include "engine/cException.h"
#include "engine/cFastPaths.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeQueue.h"
#include "language/cExpression.h"
#include "language/cNameResolver.h"
#include "language/cNumberText.h"
#include "language/cRandomStreams.h"
#include "language/cWorkerPool.h"

#include <atomic>
#include <exception>
#include <string_view>

namespace {

// Conditions a worker must get before it is woken. At 1 every hook set of two or more is
// spread over the workers; waking one costs about as much as a hundred cheap conditions
// (ifhooks_bench), so a larger value would keep small sets on the calling thread.
constexpr std::size_t kConditionsPerWorker = 1;

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

void AddStatement(std::vector<std::string> &statements, std::string_view text)
{
    if (!IsBlank(text))
        statements.emplace_back(text);
}

// The text of the lines read so far that no statement has taken yet. Taking a statement moves
// a start offset instead of erasing the front, and the search for ';' resumes where the last
// one ended, so a long line with many statements, or many lines without one, cost linear time.
class cAccumulator
{
public:
    void Append(const std::string &line)
    {
        const std::size_t appended = m_text.size();
        m_text += line;
        // Only the new text can hold a backslash: an earlier one has cut off everything after it.
        const std::size_t comment = m_text.find('\\', appended);
        if (comment != std::string::npos)
            m_text.erase(comment);
    }

    // Takes the text before the next ';'; false when there is none.
    bool Take(std::vector<std::string> &statements)
    {
        const std::size_t semicolon = m_text.find(';', m_scanned);
        if (semicolon == std::string::npos) {
            m_scanned = m_text.size();
            return false;
        }
        AddStatement(statements, std::string_view(m_text).substr(m_head, semicolon - m_head));
        m_head = m_scanned = semicolon + 1;
        if (m_head > m_text.size() / 2)
            Compact();
        return true;
    }

    // Everything left is one statement.
    void TakeRest(std::vector<std::string> &statements)
    {
        AddStatement(statements, std::string_view(m_text).substr(m_head));
        m_text.clear();
        m_head = m_scanned = 0;
    }

private:
    void Compact()
    {
        m_text.erase(0, m_head);
        m_scanned -= m_head;
        m_head = 0;
    }

    std::string m_text;
    std::size_t m_head = 0;    // start of the text not taken yet
    std::size_t m_scanned = 0; // no ';' between m_head and here
};

bool IsDeclaration(const std::vector<std::string> &words)
{
    return !words.empty() && (words[0] == "SAVEVALUE" || words[0] == "VARIABLE");
}

// The statement made of the words from the index on, each followed by one space.
std::unique_ptr<cStatement> Body(const std::vector<std::string> &words, std::size_t from)
{
    return std::make_unique<cStatement>(cStatement::JoinWords(words, from));
}

// A hook on an element of one kind: attached when the second word names such an element,
// dropped without a message otherwise.
template <class tElement>
void AttachHook(const std::vector<std::string> &words, tElement *element,
                void (tElement::*add)(std::unique_ptr<cStatement>))
{
    if (element)
        (element->*add)(Body(words, 2));
}

// Element hooks; false when the first word is no element hook keyword.
bool AddElementHook(cNetwork &net, const std::vector<std::string> &words)
{
    const std::string &keyword = words[0];
    const std::string_view target = words.size() > 1 ? std::string_view(words[1]) : "";
    if (keyword == "ONSTART")
        AttachHook(words, net.FindActivity(target), &cNodeAct::AddOnStart);
    else if (keyword == "BEFOREEND")
        AttachHook(words, net.FindActivity(target), &cNodeAct::AddBeforeEnd);
    else if (keyword == "ONEND")
        AttachHook(words, net.FindActivity(target), &cNodeAct::AddOnEnd);
    else if (keyword == "BEFOREDRAWS")
        AttachHook(words, net.FindCombi(target), &cNodeActCombi::AddBeforeDraws);
    else if (keyword == "ONENTRY")
        AttachHook(words, net.FindQueue(target), &cNodeQueue::AddOnEntry);
    else if (keyword == "ONFLOW")
        AttachHook(words, net.FindLink(target), &cLink::AddOnFlow);
    else
        return false;
    return true;
}

// Network hooks and the IF hooks; false when the first word is none of them. The condition of
// an IF hook is checked here, so a bad condition ends the parse.
bool AddNetworkHook(cNetwork &net, const std::vector<std::string> &words)
{
    const std::string &keyword = words[0];
    if (keyword == "AFTERTIMEADVANCE") {
        net.AfterTimeAdvanceStatements().push_back(Body(words, 1));
    } else if (keyword == "BEFORETIMEADVANCE") {
        net.BeforeTimeAdvanceStatements().push_back(Body(words, 1));
    } else if (keyword == "IF") {
        auto condition = std::make_shared<cExpression>(words.size() > 1 ? words[1] : "");
        net.IfHooks().emplace_back(std::move(condition), Body(words, 2));
    } else {
        return false;
    }
    return true;
}

bool IsNotZero(double value)
{
    return value != 0.0; // also true for a value that is not a number
}

} // namespace

void cNetwork::ParseCode(const std::vector<std::string> &lines, bool declarationsOnly)
{
    for (std::string &text : ExtractStatements(lines)) {
        const std::vector<std::string> words = cStatement::SplitWords(text);
        if (declarationsOnly) {
            if (IsDeclaration(words))
                InitStatements().push_back(std::make_unique<cStatement>(std::move(text)));
        } else if (!AddElementHook(*this, words) && !AddNetworkHook(*this, words)) {
            InitStatements().push_back(std::make_unique<cStatement>(std::move(text)));
        }
    }
}

void RunDeclarations(cNetwork &network, const std::string &codeText)
{
    try {
        network.ParseCode(SplitLines(codeText), true);
        network.RunInitStatements();
    } catch (const cException &) {
        network.InitStatements().clear();
        throw;
    }
    network.InitStatements().clear();
}

void cNetwork::AddInitialContents()
{
    for (const auto &[name, element] : GetElements()) {
        const cNodeQueue *queue = FindQueue(name);
        if (!queue)
            continue;
        const double content = queue->GetInitialContent().Evaluate();
        if (IsNotZero(content))
            InitStatements().push_back(std::make_unique<cStatement>(
                "INIT " + name + ' ' + cNumberText::FormatFixed6(content)));
    }
    InitStatements().push_back(std::make_unique<cStatement>("SIMULATE"));
}

namespace {

// The conditions that only read the model, side by side on the worker pool (draws take the
// stream set's lock meanwhile); then the ones that ask the remote controller, here and in hook
// order, up to the first failing hook: the same GET lines go out and the same error comes back
// as from a serial loop, and no answer is awaited on a worker. False, with nothing evaluated,
// when too few conditions can be shared.
bool EvaluateSideBySide(const std::vector<tIfHook> &hooks, std::vector<char> &fired,
                        cRandomStreams &streams)
{
    std::vector<std::size_t> shared;
    for (std::size_t i = 0; i < hooks.size(); ++i)
        if (!hooks[i].first->IsRemote())
            shared.push_back(i);
    // The pool's threads are made only once a model has two such conditions.
    if (shared.size() < 2 || !cFastPaths::On() || cWorkerPool::Shared().GetWorkerCount() == 0)
        return false;
    std::vector<std::exception_ptr> errors(hooks.size());
    {
        cRandomStreams::tScopedParallel locked(streams);
        const tNameBindingFreeze frozen;
        cWorkerPool::Shared().ForEach(
            shared.size(),
            [&](std::size_t k) {
                const std::size_t i = shared[k];
                try {
                    fired[i] = IsNotZero(hooks[i].first->Evaluate());
                } catch (...) {
                    errors[i] = std::current_exception();
                }
            },
            kConditionsPerWorker);
    }
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        if (errors[i])
            std::rethrow_exception(errors[i]);
        if (hooks[i].first->IsRemote())
            fired[i] = IsNotZero(hooks[i].first->Evaluate());
    }
    return true;
}

} // namespace

// The fired statements run here, one at a time, in the order of the hooks.
void cNetwork::RunIfHooks()
{
    std::vector<tIfHook> &hooks = IfHooks();
    if (hooks.empty())
        return;
    std::vector<char> fired(hooks.size(), 0);
    if (!EvaluateSideBySide(hooks, fired, GetContext().GetStreams()))
        for (std::size_t i = 0; i < hooks.size(); ++i)
            fired[i] = IsNotZero(hooks[i].first->Evaluate());
    std::vector<cStatement *> statements;
    for (std::size_t i = 0; i < hooks.size(); ++i)
        if (fired[i])
            statements.push_back(hooks[i].second.get());
    for (cStatement *statement : statements)
        statement->Execute();
}

std::vector<std::string> ExtractStatements(const std::vector<std::string> &lines)
{
    std::vector<std::string> statements;
    cAccumulator accumulator;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        accumulator.Append(lines[i]);
        if (!accumulator.Take(statements) && i + 1 == lines.size())
            accumulator.TakeRest(statements);
    }
    while (accumulator.Take(statements)) { }
    accumulator.TakeRest(statements);
    return statements;
}

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}
