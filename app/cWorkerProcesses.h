#pragma once
// Worker processes of this program (`--experiment-worker`), each given one setup line and then
// one request at a time, as many side by side as asked for: the core of an experiment and of
// the parallel replications of a multiple run. The engine reaches its one model through a
// process-wide pointer, so replications run side by side only in separate processes; exec of
// the program (never a fork of a process with a window and threads) gives each a clean start.
// Answers are kept by request number, never by the order in which workers finish. Asynchronous
// on the event loop of the thread that owns it.
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QProcess;

class cWorkerProcesses : public QObject
{
    Q_OBJECT
public:
    // Takes the answer to request `index`; returns an error text to end everything, or empty.
    using tAnswerTaker = std::function<QString(std::size_t index, const QJsonObject &answer)>;
    // Names request `index` in the error of a worker that ended while running it.
    using tRequestNamer = std::function<QString(std::size_t index)>;

    // program: the executable that serves as worker (this program by default).
    explicit cWorkerProcesses(QString program = {}, QObject *parent = nullptr);
    ~cWorkerProcesses() override;

    // The worker program of cores made without one; this program when empty. For a host
    // program that is not tallyflow itself (the window's tests).
    static void setDefaultProgram(const QString &program);

    // Starts `count` workers (at least one, at most one per request), sends each the setup and
    // then the requests in order, one at a time as the answers come.
    void start(int count, const QJsonObject &setup, std::vector<QJsonObject> requests,
               tAnswerTaker take, tRequestNamer name);
    // Ends the workers; finished follows with this error.
    void fail(const QString &error);

    int done() const { return m_done; }
    int total() const { return int(m_requests.size()); }
    qint64 elapsedMs() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }
    bool isFinished() const { return m_finished; }
    // Empty when every request was answered.
    const QString &error() const { return m_error; }

signals:
    void progress(int done, int total);
    void finished();

private:
    struct tWorker;

    void startWorker(const QByteArray &setupLine);
    void dispatch(tWorker &worker);
    void readAnswers(tWorker &worker);
    void takeAnswer(tWorker &worker, const QByteArray &line);
    void workerEnded(tWorker &worker);
    void finish();

    QString m_program;
    std::vector<QJsonObject> m_requests;
    std::vector<bool> m_have;
    tAnswerTaker m_take;
    tRequestNamer m_name;
    std::size_t m_next = 0;
    int m_done = 0;
    std::vector<std::unique_ptr<tWorker>> m_workers;
    QElapsedTimer m_clock;
    bool m_finished = false;
    QString m_error;
};
