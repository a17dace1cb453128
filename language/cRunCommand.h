#pragma once
// The run command at engine level: everything between pressing Run and showing the results,
// without a window. The main window's run action, the remote RUNMODEL command and the tests
// all run a model through RunModel, so a model built in code runs as the window runs it.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class cNetwork;

// What a replication of a multiple run needs to run in another process exactly as the serial
// loop would run it there: the run command's code, the SAVEVALUE values its plain statements
// left (they may have drawn or asked for them), and the stream-0 seeds of the replications to
// run there: first, first + 1, ...
struct tReplicationPlan
{
    std::vector<std::string> remoteLines;
    std::string codeText;
    std::map<std::string, double, std::less<>> saveValues;
    int runs = 0;
    int first = 1;
    std::vector<std::int32_t> seeds;
};

// What such a replication gives back: its row, the PRINT text it added to each buffer and the
// units in the queues when it started.
struct tFarmedReplication
{
    std::vector<double> row;
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, double, std::less<>> units;
};

// Runs replications of a multiple run in worker processes (the application's). The run
// command decides whether it may (ReplicationsSerialReason) and merges what comes back.
class cReplicationFarm
{
public:
    virtual ~cReplicationFarm() = default;
    // Why no replication may leave this process now (empty when they may).
    virtual std::string Refusal() const = 0;
    // Why count replications that take about firstSeconds each are not worth the processes'
    // start (empty when they are).
    virtual std::string TooQuick(double firstSeconds, int count) const = 0;
    // The worker processes that count replications would be spread over.
    virtual int Processes(int count) const = 0;
    // Runs every replication of the plan (plan.seeds.size() of them, from plan.first) and
    // returns their outcomes in replication order; false with the reason when any could not run
    // there. A stop of the user passes as its cException.
    virtual bool Run(const tReplicationPlan &plan, std::vector<tFarmedReplication> &outcomes,
                     std::string &failure) = 0;
};

struct tRunOptions
{
    // Called before every replication with its index (from 0) and the number of runs read at
    // that moment; the window sets its status line and action states here.
    std::function<void(int replication, int runs)> replicationStarting;
    // A fixed base for reproducible replications (tests): replication k then starts stream 0
    // from that value plus k. When empty, every replication gets a fresh clock seed
    // (cSeedMixer), which no other replication of this program shares.
    std::function<std::int32_t()> clockSeconds;
    // One replication of an experiment: exactly one replication whatever MULTISIM asks for,
    // with stream 0, the STREAMS streams and the Fork and Dynafork choices all seeded from this
    // seed (it takes the place of every SEED value).
    std::optional<std::int32_t> replicationSeed;
    // ResetModel at the end (and on an error). Off, the model stays in its end-of-run state
    // with its language tables and hooks, for a caller that shows the results first and
    // returns to editing itself (the window's run action) or not at all (the remote RUNMODEL);
    // after an error ResetRun then leaves the engine consistent for the next run command.
    bool returnToEditing = true;
    // Worker processes for the replications of a multiple run; none: one after another.
    cReplicationFarm *farm = nullptr;
};

// Runs the model once, or once per replication after MULTISIM:
//  1. running := 1, StartResults;
//  2. the remote lines (taken and emptied, so they are used once even when they fail) are
//     parsed, their plain statements run and the initialisation list is emptied;
//  3. the same for the code text, split at line feeds;
//  4. when the replications may run in parallel (ReplicationsSerialReason) and the first one,
//     run here, took long enough to be worth it, all but the first and the last run in the
//     farm's processes and their rows, print texts and units are collected in order, as if
//     they had run here; the rest run here (the last one, or all of them after any trouble in
//     the farm), so the end state and the trace are the serial loop's;
//     per replication: a fresh seed when there are several (see
//     clockSeconds); from the second on, the
//     SAVEVALUE and VARIABLE values as steps 2 and 3 left them; AddInitialContents (so a
//     random initial content is drawn for each), RunInitStatements (INIT and SIMULATE),
//     CollectReplication, ResetRun (the element hooks stay for the next replication);
//  5. the initialisation list is emptied; after several replications the run log is flushed;
//  6. with returnToEditing, ResetModel.
// The means, the run log and the print buffers stay for the caller to show (cResults.h,
// cRunOutput). A cException ends the run command at once and is thrown on for the caller to
// show, after the initialisation list is emptied and ResetModel (or ResetRun, see above) has
// run; the rows collected so far stay pending and unwritten.
void RunModel(cNetwork &network, std::vector<std::string> &remoteLines, const std::string &codeText,
              const tRunOptions &options = {});

// Why the replications of this run command (its code profile being those statement texts)
// run one after another; empty when all but the last may run in the farm's processes.
std::string ReplicationsSerialReason(cNetwork &network, const std::vector<std::string> &statements,
                                     const tRunOptions &options);

// In a worker process: replication `index` (from plan.first on) of the plan on the freshly
// loaded model, as the
// serial loop runs it in the parent (the same code, SAVEVALUE values, seed and resets). The
// model returns to editing afterwards. A cException passes on.
tFarmedReplication RunFarmedReplication(cNetwork &network, const tReplicationPlan &plan, int index);
