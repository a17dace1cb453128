#pragma once
// The replications of a multiple run in worker processes of this program (cWorkerProcesses):
// the window's, the headless run's and the remote run's farm (cReplicationFarm). Each worker
// loads a copy of the model as drawn, with the creation serials the ties of priorities go by,
// and runs the replications it is given as the serial loop would (RunFarmedReplication).
#include "language/cRunCommand.h"

#include <QString>

#include <functional>
#include <string>

class cNetwork;

class cParallelReplications : public cReplicationFarm
{
public:
    struct tHost
    {
        // Writes the model as drawn to the file; false when it could not.
        std::function<bool(const QString &path)> writeModel;
        // Why the host keeps replications here now (animation, pauses); empty when it need not.
        std::function<std::string()> refusal;
        // True once the user stopped the run or the program is ending.
        std::function<bool()> stopPending;
        // Replications done of the multiple run's, while the workers run theirs.
        std::function<void(int done, int runs)> progress;
    };

    cParallelReplications(cNetwork &network, tHost host);

    // The worker processes a multiple run may use: the TALLYFLOW_JOBS environment variable
    // when it is a positive number (1 keeps every replication in this process, as the tests
    // that compare both ways need), else one per core.
    static int Jobs();

    std::string Refusal() const override;
    // Unless TALLYFLOW_JOBS asks for workers, replications that would take less than half a
    // second one after another stay here: a worker's start costs about a tenth of a second.
    std::string TooQuick(double firstSeconds, int count) const override;
    int Processes(int count) const override;
    bool Run(const tReplicationPlan &plan, std::vector<tFarmedReplication> &outcomes,
             std::string &failure) override;

private:
    cNetwork &m_network;
    tHost m_host;
};
