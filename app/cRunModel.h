#pragma once
// The model of the forms without a window: the engine's model loaded through plain engine
// elements and run as the window's run command runs it, with nothing of the window (no items,
// scene, dialogs or widgets) and without Qt. What the window adds that changes a run is kept:
// a text an element refused stops the run from starting, and the code is applied as the code
// dialog applies it. The batch forms' model (cBatchModel) adds the worker processes that a
// multiple run spreads over. User-interface thread only.
#include "engine/cNetwork.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class cEngineModelBuilder;
class cReplicationFarm;

class cRunModel : public cNetwork
{
public:
    cRunModel();
    ~cRunModel() override;

    // Clears the model and loads the file. False with the reason in error when it cannot be
    // loaded; true, with the reason, when it loaded but its code failed or lines were bad.
    bool Load(const std::string &path, std::string &error);
    // The run command (throws cException as the window's does); the model stays in its
    // end-of-run state until ResetModel.
    void Run();

    // Model-code lines for the next run command, as a remote controller sends them.
    std::vector<std::string> &PendingLines() { return m_pendingLines; }
    // As the window's setGetAnswers and setReplicationSeed.
    void SetGetAnswers(std::optional<std::map<std::string, double>> answers)
    {
        m_getAnswers = std::move(answers);
    }
    void SetReplicationSeed(std::optional<std::int32_t> seed) { m_replicationSeed = seed; }
    // A worker process of an experiment or of a multiple run, as the window's worker mode: a
    // replication of a multiple run refuses GET and POST, which only its parent may send.
    void SetWorkerMode(bool on) { m_workerMode = on; }
    bool WorkerMode() const { return m_workerMode; }
    // The last load applied every line of its file and its code: the file itself is then the
    // model as drawn, which the worker processes of a multiple run load.
    bool LoadedClean() const { return m_loadedClean; }
    // The file of a clean load, without its carriage returns.
    const std::string &Source() const { return m_source; }

    void ResetModel() override;
    // Without a controller a GET is 0, unless answers are given.
    double Get(const std::string &name) override;
    void Message(const std::string &text) override;

protected:
    // Where a run command may spread the replications of a multiple run; none here.
    virtual cReplicationFarm *Farm() { return nullptr; }

private:
    void Clear();
    void ApplyCode();
    void RefuseRefusedTexts() const;

    std::unique_ptr<cEngineModelBuilder> m_builder; // of the last load: its refused texts
    std::string m_code;
    std::string m_source;
    bool m_loadedClean = false;
    bool m_workerMode = false;
    std::string *m_loadError = nullptr; // during a load: where the code's failure goes
    std::vector<std::string> m_pendingLines;
    std::optional<std::map<std::string, double>> m_getAnswers;
    std::optional<std::int32_t> m_replicationSeed;
};
