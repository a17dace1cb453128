#pragma once
// The run command at engine level: everything between pressing Run and showing the results,
// without a window. The main window's run action, the remote RUNMODEL command and the tests
// all run a model through RunModel, so a model built in code runs as the window runs it.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class cNetwork;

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
};

// Runs the model once, or once per replication after MULTISIM:
//  1. running := 1, StartResults;
//  2. the remote lines (taken and emptied, so they are used once even when they fail) are
//     parsed, their plain statements run and the initialisation list is emptied;
//  3. the same for the code text, split at line feeds;
//  4. per replication: a fresh seed when there are several (see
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
