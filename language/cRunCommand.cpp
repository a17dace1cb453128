#include "language/cRunCommand.h"

#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "language/cExpression.h"
#include "language/cModelCode.h"

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace {

std::int32_t CalendarSeconds()
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr)));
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
        : m_named(net.GetContext().GetNamedValues()), m_saveValues(net.SaveValues())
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
    const cReplicationStart start(net);
    // Taken when the first of several replications starts, even if MULTISIM only ran then.
    std::optional<std::int32_t> seed;
    // A stop requested during a run (the window closing, the controller gone) ends every
    // replication still to come, not only the current one.
    for (int i = 0; i < net.GetNumRuns() && !net.IsStopRequested(); ++i) {
        const int runs = net.GetNumRuns();
        if (runs > 1) {
            if (!seed)
                seed = options.clockSeconds ? options.clockSeconds() : CalendarSeconds();
            net.GetContext().GetStreams().SetSeed(*seed);
            *seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(*seed) + 1u);
        }
        if (i > 0)
            start.Restore(net);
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
    RunCode(net, std::exchange(remoteLines, {}));
    RunCode(net, SplitLines(codeText));
    RunReplications(net, options);
    net.InitStatements().clear();
    if (net.GetNumRuns() > 1)
        net.GetRunOutput().Flush();
}

} // namespace

void RunModel(cNetwork &network, std::vector<std::string> &remoteLines, const std::string &codeText,
              const tRunOptions &options)
{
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
