/*
 * Spreads a list of JSON requests over worker processes that talk in lines on standard input and
 * output. start launches the workers and gives each a first request; from then on an accepted
 * answer triggers the next dispatch, until all requests are answered or one error ends the lot.
 * Both outcomes go through finish, and m_finished, once set, makes later events do nothing.
 */
#include "app/cWorkerProcesses.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>

namespace {
QString &DefaultProgram()
{
    static QString program;
    return program;
}
} // namespace

void cWorkerProcesses::setDefaultProgram(const QString &program)
{
    DefaultProgram() = program;
}

struct cWorkerProcesses::tWorker
{
    std::unique_ptr<QProcess> process;
    QByteArray pending;      // output not yet a whole line
    std::ptrdiff_t job = -1; // the request it runs, -1 when idle
};

cWorkerProcesses::cWorkerProcesses(QString program, QObject *parent)
    : QObject(parent)
    , m_program(!program.isEmpty()            ? std::move(program)
                : !DefaultProgram().isEmpty() ? DefaultProgram()
                                              : QCoreApplication::applicationFilePath())
{ }

cWorkerProcesses::~cWorkerProcesses()
{
    // Disconnected first, so that the kill cannot call back into an object being destroyed.
    for (auto &worker : m_workers) {
        worker->process->disconnect(this);
        worker->process->kill();
        worker->process->waitForFinished(1000);
    }
}

void cWorkerProcesses::start(int count, const QJsonObject &setup, std::vector<QJsonObject> requests,
                             tAnswerTaker take, tRequestNamer name)
{
    m_clock.start();
    m_requests = std::move(requests);
    m_have.assign(m_requests.size(), false);
    m_take = std::move(take);
    m_name = std::move(name);
    // Must precede the clamp, whose upper bound would be 0, below its lower bound of 1. finished
    // is then emitted inside start, so listeners connect before calling it.
    if (m_requests.empty())
        return finish();
    const QByteArray setupLine = QJsonDocument(setup).toJson(QJsonDocument::Compact) + '\n';
    count = std::clamp(count, 1, total());
    for (int i = 0; i < count && !m_finished; ++i)
        startWorker(setupLine);
}

void cWorkerProcesses::startWorker(const QByteArray &setupLine)
{
    auto worker = std::make_unique<tWorker>();
    worker->process = std::make_unique<QProcess>();
    QProcess &process = *worker->process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    // The worker's own diagnostics are of no use to the user; its errors come as answers.
    process.setStandardErrorFile(QProcess::nullDevice());
    // The plain pointer stays good for the slots: m_workers holds the workers by unique_ptr and
    // removes none before destruction.
    tWorker *raw = worker.get();
    connect(&process, &QProcess::readyReadStandardOutput, this, [this, raw] { readAnswers(*raw); });
    connect(&process, &QProcess::finished, this, [this, raw] { workerEnded(*raw); });
    // QProcess emits no finished for a program that never started.
    connect(&process, &QProcess::errorOccurred, this, [this, raw](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            workerEnded(*raw);
    });
    m_workers.push_back(std::move(worker));
    process.start(m_program, {QStringLiteral("--experiment-worker")});
    process.write(setupLine);
    dispatch(*raw);
}

void cWorkerProcesses::dispatch(tWorker &worker)
{
    if (m_finished || m_next >= m_requests.size()) {
        worker.job = -1;
        worker.process->closeWriteChannel(); // the worker ends when its input does
        return;
    }
    // With three requests and two workers, 0 and 1 go out first and 2 goes to whichever answers
    // first.
    worker.job = std::ptrdiff_t(m_next++);
    QJsonObject request = m_requests[std::size_t(worker.job)];
    request.insert(QLatin1String("id"), qint64(worker.job));
    worker.process->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
}

void cWorkerProcesses::readAnswers(tWorker &worker)
{
    worker.pending += worker.process->readAllStandardOutput();
    for (qsizetype end; !m_finished && (end = worker.pending.indexOf('\n')) >= 0;) {
        const QByteArray line = worker.pending.left(end);
        // Removed before it is handled, as takeAnswer may run the event loop and come back here.
        // Output of "ab\ncd" yields the line "ab" and leaves "cd" for the next read.
        worker.pending.remove(0, end + 1);
        takeAnswer(worker, line);
    }
}

void cWorkerProcesses::takeAnswer(tWorker &worker, const QByteArray &line)
{
    const QJsonObject answer = QJsonDocument::fromJson(line).object();
    const qint64 id = answer.value(QLatin1String("id")).toInteger(-1);
    // Unreadable JSON gives an empty object and so the id -1, which would equal the job of an idle
    // worker; hence the second test.
    if (id != worker.job || id < 0)
        return fail(QStringLiteral("A worker gave an answer that was not asked for."));
    if (const QString error = m_take(std::size_t(id), answer); !error.isEmpty())
        return fail(error);
    // Marked before progress is emitted, so that a worker ending meanwhile is not reported as
    // having failed this request.
    m_have[std::size_t(id)] = true;
    ++m_done;
    // A modal progress box runs the event loop while it shows this: another worker's answer
    // may have finished everything meanwhile.
    emit progress(m_done, total());
    if (m_finished)
        return;
    if (m_done == total())
        return finish();
    dispatch(worker);
}

void cWorkerProcesses::workerEnded(tWorker &worker)
{
    if (m_finished || worker.job < 0)
        return;
    readAnswers(worker); // its last answer may have come with its end
    // An answer read just now may have given the ended process a new request; it cannot answer
    // that one, so the error names it.
    if (!m_finished && worker.job >= 0 && !m_have[std::size_t(worker.job)])
        fail(m_name(std::size_t(worker.job)) +
             QStringLiteral(": the worker process ended unexpectedly (%1).")
                 .arg(worker.process->errorString()));
}

void cWorkerProcesses::fail(const QString &error)
{
    if (m_finished)
        return;
    m_error = error;
    finish();
}

void cWorkerProcesses::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    for (auto &worker : m_workers) {
        worker->process->disconnect(this);
        // Closed input lets the workers end by themselves; after an error they are killed in
        // mid-run.
        if (m_error.isEmpty())
            worker->process->closeWriteChannel();
        else
            worker->process->kill();
    }
    emit finished();
}
