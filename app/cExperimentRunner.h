#pragma once
// Runs an experiment: every replication of every scenario, each in a worker process of this
// program (`--experiment-worker`), as many at a time as the options allow. Rows are kept by
// scenario and replication number, never by the order in which workers finish, so the results
// do not depend on the worker count. Asynchronous on the event loop of the thread that owns it:
// the command line waits in a local loop, the window's dialog stays responsive.
#include "app/cExperimentOptions.h"
#include "language/cExperimentResults.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>
#include <memory>
#include <vector>

class QProcess;

class cExperimentRunner : public QObject
{
    Q_OBJECT
public:
    // program: the executable that serves as worker (this program by default).
    explicit cExperimentRunner(tExperimentOptions options, QString program = {},
                               QObject *parent = nullptr);
    ~cExperimentRunner() override;

    void start();
    // The worker program of runners made without one; this program when empty. For a host
    // program that is not tallyflow itself (the window's tests).
    static void setDefaultProgram(const QString &program);
    // Ends the workers; finished follows with the error "Cancelled.".
    void cancel();

    const tExperimentOptions &options() const { return m_options; }
    int done() const { return m_done; }
    int total() const { return int(m_jobs.size()); }
    qint64 elapsedMs() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }
    bool isFinished() const { return m_finished; }
    bool wasCancelled() const { return m_cancelled; }
    // Empty when every replication ran.
    const QString &error() const { return m_error; }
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
    struct tWorker;

    void startWorker();
    void dispatch(tWorker &worker);
    void readAnswers(tWorker &worker);
    void takeAnswer(tWorker &worker, const QByteArray &line);
    void workerEnded(tWorker &worker);
    void fail(const QString &message);
    void finish();
    QString jobName(const tJob &job) const;

    tExperimentOptions m_options;
    QString m_program;
    std::vector<std::string> m_parameters;
    std::vector<std::vector<double>> m_scenarios;
    std::vector<tJob> m_jobs;
    std::vector<std::vector<double>> m_rows; // by job index
    std::vector<std::map<std::string, double, std::less<>>> m_units;
    std::vector<bool> m_have;
    std::vector<std::string> m_columns;
    std::size_t m_next = 0;
    int m_done = 0;
    std::vector<std::unique_ptr<tWorker>> m_workers;
    QElapsedTimer m_clock;
    bool m_finished = false;
    bool m_cancelled = false;
    QString m_error;
    tExperimentResults m_results;
};
