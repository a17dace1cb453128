#pragma once
// The options of an experiment (`tallyflow experiment MODEL --reps N ...`) and their parser,
// shared by every command that runs one (the experiment command, the reports) and by the
// window's Experiment dialog. Also the scenarios and replication seeds they stand for.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct tExperimentOptions
{
    QString model;
    int reps = 0;
    // Given, or a clock seed chosen once (and reported) so the experiment can be repeated.
    std::uint64_t seed = 0;
    bool seedGiven = false;
    int jobs = 0; // 0: one per core
    // GET answers the same in every scenario, and the varied ones in the order given.
    std::vector<std::pair<std::string, double>> set;
    std::vector<std::pair<std::string, std::vector<double>>> vary;
    std::vector<std::string> code;
    QString outDir;
    // Only this replication (from 1) of every scenario.
    std::optional<int> replication;

    // The worker count: jobs, or the number of cores, never more than there are replications.
    int WorkerCount(int replications) const;
    // The parameter names of the result tables: the varied ones, then the set ones.
    std::vector<std::string> ParameterNames() const;
    // Every combination of the varied values (the first --vary changes slowest), each with the
    // set values appended, in ParameterNames order.
    std::vector<std::vector<double>> Scenarios() const;
    // The replication numbers to run: 1 to reps, or the one asked for.
    std::vector<int> Replications() const;
    // The seed of replication k (from 1) in every scenario, so scenarios compare on common
    // random numbers.
    std::int32_t ReplicationSeed(int replication) const;
};

class cExperimentOptions
{
public:
    // Parses the arguments after the command word. With rest given, arguments it does not know
    // go there (for a command with options of its own); otherwise they are errors. Returns
    // nothing, and the reason in error, on bad input.
    static std::optional<tExperimentOptions> Parse(const QStringList &args, QString &error,
                                                   QStringList *rest = nullptr);
    // The option lines of --help.
    static QString Usage();
};
