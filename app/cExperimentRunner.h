#pragma once
// Runs an experiment: every replication of every scenario, each in a worker process of this
// program (cWorkerProcesses), as many at a time as the options allow. Rows are kept by
// scenario and replication number, never by the order in which workers finish, so the results
// do not depend on the worker count. Asynchronous on the event loop of the thread that owns it:
// the command line waits in a local loop, the window's dialog stays responsive.
#include "app/cExperimentOptions.h"
#include "app/cWorkerProcesses.h"
#include "language/cExperimentResults.h"

#include <QObject>

#include <map>
#include <vector>

class cExperimentRunner : public QObject
{
    Q_OBJECT
public:
    // program: the executable that serves as worker (this program by default).
    explicit cExperimentRunner(tExperimentOptions options, QString program = {},
                               QObject *parent = nullptr);
    ~cExperimentRunner() override = default;

    void start();
    // The worker program of runners made without one; this program when empty. For a host
    // program that is not tallyflow itself (the window's tests).
    static void setDefaultProgram(const QString &program);
    // Ends the workers; finished follows with the error "Cancelled.".
    void cancel();

    const tExperimentOptions &options() const { return m_options; }
    int done() const { return m_workers.done(); }
    int total() const { return int(m_jobs.size()); }
    qint64 elapsedMs() const { return m_workers.elapsedMs(); }
    bool isFinished() const { return m_finished; }
    bool wasCancelled() const { return m_cancelled; }
    // Empty when every replication ran.
    const QString &error() const { return m_workers.error(); }
    // The rows and the statistics, once finished without error.
    const tExperimentResults &results() const { return m_results; }

signals:
    void progress(int done, int total);
    void finished();

private:
    struct tJob
    {
        int scenario = 0;
        int replication = 1;
        std::int32_t seed = 1;
    };
    QString takeAnswer(std::size_t job, const QJsonObject &answer);
    void finish();
    QString jobName(const tJob &job) const;

    tExperimentOptions m_options;
    std::vector<std::string> m_parameters;
    std::vector<std::vector<double>> m_scenarios;
    std::vector<tJob> m_jobs;
    std::vector<std::vector<double>> m_rows; // by job index
    std::vector<std::map<std::string, double, std::less<>>> m_units;
    std::vector<cRunRecord> m_records; // by scenario: its first replication's series
    std::vector<std::string> m_columns;
    cWorkerProcesses m_workers;
    bool m_finished = false;
    bool m_cancelled = false;
    tExperimentResults m_results;
};
