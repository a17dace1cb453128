#include "language/cRunCommand.h"

#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "engine/cNodeAuxDynafork.h"
#include "engine/cNodeAuxFork.h"
#include "language/cExpression.h"
#include "language/cExpressionContext.h"
#include "language/cModelCode.h"
#include "language/cResults.h"
#include "language/cSeedMixer.h"
#include "language/cStatement.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// The Fork and Dynafork draw from the C runtime's generator, one per process: an experiment
// replication (alone in its process or one after another) seeds it with its own seed.
void SeedForkGenerator(std::int32_t seed)
{
    std::srand(static_cast<unsigned>(seed));
}

// Parses code, runs its plain statements at once and empties the initialisation list.
void RunCode(cNetwork &net, const std::vector<std::string> &lines)
{
    net.ParseCode(lines, false);
    net.RunInitStatements();
    net.InitStatements().clear();
}

// The named values as the run command's plain statements left them. Every replication starts
// from them: what a hook changed in one does not carry into the next.
class cReplicationStart
{
public:
    explicit cReplicationStart(cNetwork &net)
        : m_named(net.GetContext().GetNamedValues())
        , m_saveValues(net.SaveValues())
    {
        for (const auto &[name, expression] : net.Variables())
            if (expression)
                m_variables.emplace(name, *expression);
    }

    void Restore(cNetwork &net) const
    {
        net.GetContext().RestoreNamedValues(m_named);
        net.SaveValues() = m_saveValues;
        auto &variables = net.Variables();
        std::erase_if(variables, [&](const auto &entry) {
            const auto kept = m_variables.find(entry.first);
            return kept == m_variables.end() || !entry.second ||
                   entry.second->GetText() != kept->second.GetText();
        });
        for (const auto &[name, expression] : m_variables)
            if (!variables.count(name))
                variables.emplace(name, std::make_unique<cExpression>(expression));
    }

    const std::map<std::string, double, std::less<>> &SaveValues() const { return m_saveValues; }

private:
    std::map<std::string, int, std::less<>> m_named;
    std::map<std::string, double, std::less<>> m_saveValues;
    std::map<std::string, cExpression, std::less<>> m_variables;
};

// The stream-0 seeds of the replications in the order the serial loop takes them: from the
// fixed base of the options, else fresh clock seeds. Seeds taken ahead (for the worker
// processes) are given again after Rewind, so the replications run here after all use the
// same ones.
class cReplicationSeeds
{
public:
    explicit cReplicationSeeds(const tRunOptions &options)
        : m_options(options)
    { }

    std::int32_t Next()
    {
        if (m_next == m_taken.size())
            m_taken.push_back(Take());
        return m_taken[m_next++];
    }
    // The seed of replication `next` comes next.
    void Rewind(std::size_t next) { m_next = next; }

private:
    std::int32_t Take()
    {
        if (!m_options.clockSeconds)
            return m_clockSeeds.Next();
        // Taken when the first of several replications starts, even if MULTISIM only ran then.
        if (!m_base)
            m_base = m_options.clockSeconds();
        const std::int32_t seed = *m_base;
        *m_base = static_cast<std::int32_t>(static_cast<std::uint32_t>(*m_base) + 1u);
        return seed;
    }

    const tRunOptions &m_options;
    std::optional<std::int32_t> m_base;
    cSeedMixer m_clockSeeds;
    std::vector<std::int32_t> m_taken;
    std::size_t m_next = 0;
};

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The keyword a hook statement runs (its body's first word), or nothing for a plain statement.
std::optional<std::string_view> HookBody(const std::vector<std::string> &words)
{
    std::size_t body = 0;
    if (IsOneOf(words[0],
                {"ONSTART", "BEFOREEND", "ONEND", "BEFOREDRAWS", "ONENTRY", "ONFLOW", "IF"}))
        body = 2;
    else if (IsOneOf(words[0], {"AFTERTIMEADVANCE", "BEFORETIMEADVANCE"}))
        body = 1;
    else
        return std::nullopt;
    return words.size() > body ? std::string_view(words[body]) : std::string_view();
}

// Why the statements keep the replications in this process; empty when they need not.
std::string CodeSerialReason(const std::vector<std::string> &statements)
{
    for (const std::string &text : statements) {
        const std::vector<std::string> words = cStatement::SplitWords(text);
        if (words.empty())
            continue;
        if (text.find("GET(") != std::string::npos)
            return "the model code asks the controller for values (GET)";
        if (const std::optional<std::string_view> body = HookBody(words)) {
            // What a hook may do: values the reset between replications restores, and print
            // texts, which are collected per replication.
            if (!body->empty() && !IsOneOf(*body, {"SAVEVALUE", "VARIABLE", "ASSIGN", "PRINT"}))
                return "a hook runs " + std::string(*body);
            continue;
        }
        if (words[0] == "STREAMS")
            return "the model uses STREAMS";
        // Plain statements whose effects a worker makes again from the code, or is given.
        if (!IsOneOf(words[0], {"SEED", "MULTISIM", "SAVEVALUE", "VARIABLE", "ADDTORESULTS",
                                "SETATTRIBUTE", "SIMULATECONDITION", "PRINT", "ASSIGN"}))
            return "the model code runs " + words[0] + " before the first replication";
    }
    return {};
}

// Why the replications of the run command stay in this process, as far as is known before the
// first one runs; empty when replications 1 to runs-2 may go to the farm after it.
std::string SerialReasonBeforeFirst(cNetwork &net, const tRunOptions &options,
                                    const std::vector<std::string> &remoteLines,
                                    const std::string &codeText)
{
    std::vector<std::string> statements = ExtractStatements(remoteLines);
    for (std::string &text : ExtractStatements(SplitLines(codeText)))
        statements.push_back(std::move(text));
    if (std::string reason = ReplicationsSerialReason(net, statements, options); !reason.empty())
        return reason;
    if (net.GetNumRuns() < 3) // the first and the last run here
        return "there are only two";
    return {};
}

// After the first replication, which took firstSeconds: runs replications 1 to runs-2 in the
// farm's processes and collects them in order, as the serial loop would have; returns the
// replication to go on with here (1 when they all run here). Notes which way they ran.
int RunElsewhere(cNetwork &net, const tRunOptions &options,
                 const std::vector<std::string> &remoteLines, const std::string &codeText,
                 const cReplicationStart &start, cReplicationSeeds &seeds, double firstSeconds)
{
    const int runs = net.GetNumRuns();
    cRunOutput &out = net.GetRunOutput();
    std::string reason = options.farm->TooQuick(firstSeconds, runs - 2);
    if (reason.empty()) {
        tReplicationPlan plan{remoteLines, codeText, start.SaveValues(), runs, 1, {}};
        for (int i = 1; i + 1 < runs; ++i)
            plan.seeds.push_back(seeds.Next());
        const int processes = options.farm->Processes(runs - 2);
        std::vector<tFarmedReplication> outcomes;
        if (options.farm->Run(plan, outcomes, reason) && outcomes.size() == plan.seeds.size()) {
            for (std::size_t i = 0; i < outcomes.size(); ++i) {
                out.ReplicationSeed() = plan.seeds[i];
                for (const auto &[name, text] : outcomes[i].texts)
                    out.AppendText(name, text);
                net.GetRunRecord().AddReplicationUnits(
                    cRunRecord::tUnits(outcomes[i].units.begin(), outcomes[i].units.end()));
                AddReplicationRow(net, std::move(outcomes[i].row));
            }
            out.ReplicationsNote() = "Replications ran in parallel on " +
                                     std::to_string(processes) +
                                     (processes == 1 ? " process." : " processes.");
            return runs - 1;
        }
        seeds.Rewind(1);
    }
    out.ReplicationsNote() = "Replications ran one after another: " + reason + ".";
    return 1;
}

void RunReplications(cNetwork &net, const tRunOptions &options,
                     const std::vector<std::string> &remoteLines, const std::string &codeText)
{
    cRandomStreams &streams = net.GetContext().GetStreams();
    const cReplicationStart start(net);
    cReplicationSeeds seeds(options);
    bool farmable = false;
    if (net.GetNumRuns() > 1) {
        const std::string reason = SerialReasonBeforeFirst(net, options, remoteLines, codeText);
        farmable = reason.empty();
        if (!farmable)
            net.GetRunOutput().ReplicationsNote() =
                "Replications ran one after another: " + reason + ".";
    }
    const auto started = std::chrono::steady_clock::now();
    // A stop requested during a run (the window closing, the controller gone) ends every
    // replication still to come, not only the current one.
    for (int i = 0; i < net.GetNumRuns() && !net.IsStopRequested(); ++i) {
        // The first replication ran here: the others but the last may run elsewhere now.
        if (i == 1 && farmable && net.GetNumRuns() > 2) {
            const std::chrono::duration<double> first = std::chrono::steady_clock::now() - started;
            i = RunElsewhere(net, options, remoteLines, codeText, start, seeds, first.count());
        }
        const int runs = net.GetNumRuns();
        if (runs > 1)
            streams.SetSeed(seeds.Next());
        if (i > 0)
            start.Restore(net);
        net.GetRunOutput().ReplicationSeed() = streams.GetSeed();
        if (options.replicationStarting)
            options.replicationStarting(i, runs);
        // Drawn anew for each replication, after its seed.
        net.InitStatements().clear();
        net.AddInitialContents();
        net.RunInitStatements();
        net.CollectReplication();
        net.ResetRun();
    }
}

void StartCommand(cNetwork &net)
{
    net.SetRunning(1);
    net.ClearRunEnd();
    net.StartLimits();
    net.StartResults();
}

void RunCommand(cNetwork &net, std::vector<std::string> &remoteLines, const std::string &codeText,
                const tRunOptions &options)
{
    StartCommand(net);
    if (options.replicationSeed) {
        net.GetContext().GetStreams().PinSeed(*options.replicationSeed);
        SeedForkGenerator(*options.replicationSeed);
    }
    const std::vector<std::string> lines = std::exchange(remoteLines, {});
    RunCode(net, lines);
    RunCode(net, SplitLines(codeText));
    if (options.replicationSeed)
        net.SetNumRuns(1);
    RunReplications(net, options, lines, codeText);
    net.InitStatements().clear();
    if (net.GetNumRuns() > 1)
        net.GetRunOutput().Flush();
}

} // namespace

void RunModel(cNetwork &network, std::vector<std::string> &remoteLines, const std::string &codeText,
              const tRunOptions &options)
{
    // The pin ends with the run command, however it ends.
    struct tUnpin
    {
        cRandomStreams &streams;
        bool pinned;
        ~tUnpin()
        {
            if (pinned)
                streams.UnpinSeed();
        }
    } unpin{network.GetContext().GetStreams(), options.replicationSeed.has_value()};
    try {
        RunCommand(network, remoteLines, codeText, options);
    } catch (const cException &e) {
        const eErrorCode code = e.GetErrorCode();
        network.NoteRunEnd(code == eErrorCode::Stop    ? tRunEnd::Kind::Stopped
                           : code == eErrorCode::Limit ? tRunEnd::Kind::Limit
                                                       : tRunEnd::Kind::Error,
                           e.GetMessage());
        // No INIT or SIMULATE of this command may run in the next one.
        network.InitStatements().clear();
        if (options.returnToEditing)
            network.ResetModel();
        else
            network.ResetRun();
        throw;
    }
    if (options.returnToEditing)
        network.ResetModel();
}

std::string ReplicationsSerialReason(cNetwork &network, const std::vector<std::string> &statements,
                                     const tRunOptions &options)
{
    // Every reason the figures of replications run elsewhere could differ from the serial
    // loop's, in one place; whatever is not known to be safe keeps them here.
    if (!options.farm)
        return "this run has no worker processes";
    if (options.replicationSeed)
        return "the run is a replication of an experiment";
    const tRunLimits &limits = network.GetRunLimits();
    if (limits.wallSeconds > 0 || limits.simTime > 0)
        return "the run has a time limit";
    if (network.GetContext().GetStreams().GetStreamCount() > 0)
        return "the model uses STREAMS";
    for (const auto &[name, element] : network.GetElements())
        if (dynamic_cast<const cNodeAuxFork *>(element.get()) ||
            dynamic_cast<const cNodeAuxDynafork *>(element.get()))
            return "the model has a Fork or Dynafork";
    if (std::string reason = CodeSerialReason(statements); !reason.empty())
        return reason;
    return options.farm->Refusal();
}

tFarmedReplication RunFarmedReplication(cNetwork &network, const tReplicationPlan &plan, int index)
{
    struct tBackToEditing
    {
        cNetwork &net;
        ~tBackToEditing()
        {
            net.InitStatements().clear();
            net.ResetModel();
        }
    } back{network};
    StartCommand(network);
    RunCode(network, plan.remoteLines);
    RunCode(network, SplitLines(plan.codeText));
    // What the plain statements drew or asked for is the parent's.
    network.SaveValues() = plan.saveValues;
    const cReplicationStart start(network);
    cRandomStreams &streams = network.GetContext().GetStreams();
    if (index > 0)
        network.ResetRun(); // as after the replication before
    streams.SetSeed(plan.seeds.at(std::size_t(index - plan.first)));
    if (index > 0)
        start.Restore(network);
    cRunOutput &out = network.GetRunOutput();
    out.ReplicationSeed() = streams.GetSeed();
    out.ClearTexts(); // the plain statements' print texts are the parent's too
    network.InitStatements().clear();
    network.AddInitialContents();
    network.RunInitStatements();
    tFarmedReplication outcome;
    outcome.row = MakeReplicationRow(network);
    outcome.texts = out.GetTexts();
    const auto &units = network.GetRunRecord().UnitsByReplication();
    if (!units.empty())
        outcome.units.insert(units.back().begin(), units.back().end());
    return outcome;
}
