#include "language/cRunCommand.h"

#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "language/cExpression.h"
#include "language/cExpressionContext.h"
#include "language/cModelCode.h"
#include "language/cSeedMixer.h"

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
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

private:
    std::map<std::string, int, std::less<>> m_named;
    std::map<std::string, double, std::less<>> m_saveValues;
    std::map<std::string, cExpression, std::less<>> m_variables;
};

void RunReplications(cNetwork &net, const tRunOptions &options)
{
    cRandomStreams &streams = net.GetContext().GetStreams();
    const cReplicationStart start(net);
    // Taken when the first of several replications starts, even if MULTISIM only ran then.
    std::optional<std::int32_t> seed;
    cSeedMixer clockSeeds;
    // A stop requested during a run (the window closing, the controller gone) ends every
    // replication still to come, not only the current one.
    for (int i = 0; i < net.GetNumRuns() && !net.IsStopRequested(); ++i) {
        const int runs = net.GetNumRuns();
        if (runs > 1 && options.clockSeconds) {
            if (!seed)
                seed = options.clockSeconds();
            streams.SetSeed(*seed);
            *seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(*seed) + 1u);
        } else if (runs > 1) {
            streams.SetSeed(clockSeeds.Next());
        }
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

void RunCommand(cNetwork &net, std::vector<std::string> &remoteLines, const std::string &codeText,
                const tRunOptions &options)
{
    net.SetRunning(1);
    net.ClearRunEnd();
    net.StartLimits();
    net.StartResults();
    if (options.replicationSeed) {
        net.GetContext().GetStreams().PinSeed(*options.replicationSeed);
        SeedForkGenerator(*options.replicationSeed);
    }
    RunCode(net, std::exchange(remoteLines, {}));
    RunCode(net, SplitLines(codeText));
    if (options.replicationSeed)
        net.SetNumRuns(1);
    RunReplications(net, options);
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
