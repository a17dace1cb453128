#pragma once
// One experiment replication in this process, and the hidden worker mode of the program
// (`tallyflow --experiment-worker`) in which a parent runs many of them: the engine reaches its
// one model through a process-wide pointer, so replications run side by side in separate
// processes. Each replication loads the model afresh, so its row depends on its seed and its
// GET answers only, never on what the process ran before. User-interface thread only.
#include "engine/cRunRecord.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class cBatchModel;

struct tReplicationJob
{
    QString model;
    std::vector<std::string> code;
    std::map<std::string, double> gets;
    std::int32_t seed = 1;
    bool record = false; // the replication's time series are wanted
};

struct tReplicationOutcome
{
    std::vector<std::string> columns;
    std::vector<double> values;
    // The amount of every resource type when the replication started.
    std::map<std::string, double, std::less<>> units;
    cRunRecord record; // when the job asked for it
    QString error;     // empty when the replication ran
};

class cExperimentWorker
{
public:
    static tReplicationOutcome RunReplication(cBatchModel &model, const tReplicationJob &job);
    // The worker loop: one JSON request per line on standard input, one JSON answer per line
    // on standard output, until the input ends. The setup line {"model", "code"} comes first,
    // then {"id", "seed", "get": {name: number text}, "record": true when the time series are
    // wanted}; answers {"id", "columns", "values", "units": {type: number text}, "record"} or
    // {"id", "error"}. Numbers travel as shortest round-trip texts, so rows arrive bit for bit.
    static int Serve(cBatchModel &model);
    // A record's series as the answers carry them: {"end", "queues": {name: [time, value, ...]},
    // "activities": {name: {"inProgress": [...], "ends": [...]}}}, and back.
    static QJsonObject RecordJson(const cRunRecord &record);
    static cRunRecord RecordFromJson(const QJsonObject &json);

    // The number texts of the worker lines.
    static std::string NumberText(double value);
    static double ParseNumber(const std::string &text);
};
