#include "app/cExperimentRunner.h"

#include "app/cExperimentWorker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
QString &DefaultProgram()
{
    static QString program;
    return program;
}
} // namespace

void cExperimentRunner::setDefaultProgram(const QString &program)
{
    DefaultProgram() = program;
}

struct cExperimentRunner::tWorker
{
    std::unique_ptr<QProcess> process;
    QByteArray pending;      // output not yet a whole line
    std::ptrdiff_t job = -1; // the job it runs, -1 when idle
};

cExperimentRunner::cExperimentRunner(tExperimentOptions options, QString program, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_program(!program.isEmpty()            ? std::move(program)
                : !DefaultProgram().isEmpty() ? DefaultProgram()
                                              : QCoreApplication::applicationFilePath())
{
    m_parameters = m_options.ParameterNames();
    m_scenarios = m_options.Scenarios();
    for (int s = 0; s < int(m_scenarios.size()); ++s)
        for (int k : m_options.Replications())
            m_jobs.push_back({s, k, m_options.ReplicationSeed(k)});
    m_rows.resize(m_jobs.size());
    m_units.resize(m_jobs.size());
    m_have.assign(m_jobs.size(), false);
}

cExperimentRunner::~cExperimentRunner()
{
    for (auto &worker : m_workers) {
        worker->process->disconnect(this);
        worker->process->kill();
        worker->process->waitForFinished(1000);
    }
}

void cExperimentRunner::start()
{
    m_clock.start();
    const int count = m_options.WorkerCount(total());
    for (int i = 0; i < count; ++i)
        startWorker();
    if (m_jobs.empty())
        finish();
}

void cExperimentRunner::startWorker()
{
    auto worker = std::make_unique<tWorker>();
    worker->process = std::make_unique<QProcess>();
    QProcess &process = *worker->process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    // The worker's own diagnostics are of no use to the user; its errors come as answers.
    process.setStandardErrorFile(QProcess::nullDevice());
    tWorker *raw = worker.get();
    connect(&process, &QProcess::readyReadStandardOutput, this, [this, raw] { readAnswers(*raw); });
    connect(&process, &QProcess::finished, this, [this, raw] { workerEnded(*raw); });
    connect(&process, &QProcess::errorOccurred, this, [this, raw](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            workerEnded(*raw);
    });
    m_workers.push_back(std::move(worker));
    process.start(m_program, {QStringLiteral("--experiment-worker")});
    QJsonArray code;
    for (const std::string &line : m_options.code)
        code.append(QString::fromStdString(line));
    QJsonObject setup;
    setup.insert(QLatin1String("model"), QFileInfo(m_options.model).absoluteFilePath());
    setup.insert(QLatin1String("code"), code);
    process.write(QJsonDocument(setup).toJson(QJsonDocument::Compact) + '\n');
    dispatch(*raw);
}

void cExperimentRunner::dispatch(tWorker &worker)
{
    if (m_finished || m_next >= m_jobs.size()) {
        worker.job = -1;
        worker.process->closeWriteChannel(); // the worker ends when its input does
        return;
    }
    worker.job = std::ptrdiff_t(m_next++);
    const tJob &job = m_jobs[std::size_t(worker.job)];
    QJsonObject gets;
    const std::vector<double> &values = m_scenarios[std::size_t(job.scenario)];
    for (std::size_t p = 0; p < m_parameters.size(); ++p)
        gets.insert(QString::fromStdString(m_parameters[p]),
                    QString::fromStdString(cExperimentWorker::NumberText(values[p])));
    QJsonObject request;
    request.insert(QLatin1String("id"), qint64(worker.job));
    request.insert(QLatin1String("seed"), qint64(job.seed));
    request.insert(QLatin1String("get"), gets);
    worker.process->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
}

void cExperimentRunner::readAnswers(tWorker &worker)
{
    worker.pending += worker.process->readAllStandardOutput();
    for (qsizetype end; !m_finished && (end = worker.pending.indexOf('\n')) >= 0;) {
        const QByteArray line = worker.pending.left(end);
        worker.pending.remove(0, end + 1);
        takeAnswer(worker, line);
    }
}

void cExperimentRunner::takeAnswer(tWorker &worker, const QByteArray &line)
{
    const QJsonObject answer = QJsonDocument::fromJson(line).object();
    const qint64 id = answer.value(QLatin1String("id")).toInteger(-1);
    if (id != worker.job || id < 0)
        return fail(QStringLiteral("A worker gave an answer that was not asked for."));
    const tJob &job = m_jobs[std::size_t(id)];
    if (answer.contains(QLatin1String("error")))
        return fail(jobName(job) + QStringLiteral(": ") +
                    answer.value(QLatin1String("error")).toString());
    std::vector<std::string> columns;
    for (const QJsonValue &name : answer.value(QLatin1String("columns")).toArray())
        columns.push_back(name.toString().toStdString());
    std::vector<double> &row = m_rows[std::size_t(id)];
    for (const QJsonValue &value : answer.value(QLatin1String("values")).toArray())
        row.push_back(cExperimentWorker::ParseNumber(value.toString().toStdString()));
    const QJsonObject units = answer.value(QLatin1String("units")).toObject();
    for (auto it = units.begin(); it != units.end(); ++it)
        m_units[std::size_t(id)][it.key().toStdString()] =
            cExperimentWorker::ParseNumber(it.value().toString().toStdString());
    if (m_columns.empty())
        m_columns = columns;
    if (columns != m_columns || row.size() != columns.size())
        return fail(jobName(job) + QStringLiteral(": its result columns differ from those of "
                                                  "the other replications."));
    m_have[std::size_t(id)] = true;
    ++m_done;
    emit progress(m_done, total());
    if (m_done == total())
        return finish();
    dispatch(worker);
}

void cExperimentRunner::workerEnded(tWorker &worker)
{
    if (m_finished || worker.job < 0)
        return;
    readAnswers(worker); // its last answer may have come with its end
    if (!m_finished && worker.job >= 0 && !m_have[std::size_t(worker.job)])
        fail(jobName(m_jobs[std::size_t(worker.job)]) +
             QStringLiteral(": the worker process ended unexpectedly (%1).")
                 .arg(worker.process->errorString()));
}

QString cExperimentRunner::jobName(const tJob &job) const
{
    QString name = QStringLiteral("Replication %1").arg(job.replication);
    const std::vector<double> &values = m_scenarios[std::size_t(job.scenario)];
    QStringList parts;
    for (std::size_t p = 0; p < m_options.vary.size(); ++p)
        parts << QStringLiteral("%1=%2")
                     .arg(QString::fromStdString(m_parameters[p]))
                     .arg(values[p], 0, 'g', 17);
    if (!parts.isEmpty())
        name += QStringLiteral(" of ") + parts.join(QLatin1Char(' '));
    return name;
}

void cExperimentRunner::cancel()
{
    if (m_finished)
        return;
    m_cancelled = true;
    fail(tr("Cancelled."));
}

void cExperimentRunner::fail(const QString &message)
{
    if (m_finished)
        return;
    m_error = message;
    finish();
}

void cExperimentRunner::finish()
{
    m_finished = true;
    for (auto &worker : m_workers) {
        worker->process->disconnect(this);
        if (m_error.isEmpty())
            worker->process->closeWriteChannel();
        else
            worker->process->kill();
    }
    if (m_error.isEmpty()) {
        m_results.parameters = m_parameters;
        m_results.scenarios = m_scenarios;
        m_results.columns = m_columns;
        for (std::size_t i = 0; i < m_jobs.size(); ++i)
            m_results.rows.push_back({m_jobs[i].scenario, m_jobs[i].replication, m_jobs[i].seed,
                                      std::move(m_rows[i]), std::move(m_units[i])});
        m_results.Summarize();
    }
    emit finished();
}
