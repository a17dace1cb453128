/*
 * Splits an experiment into jobs, one per scenario and replication, has worker processes run them
 * and gathers the answers. A job's index in m_jobs identifies it throughout: requests go out in
 * that order, and takeAnswer files rows and units under the same index, so the order of arrival
 * does not matter. finish builds m_results from these parts if there was no error. A runner serves
 * one start, because rows are appended to and finally moved out.
 */
#include "app/cExperimentRunner.h"

#include "app/cExperimentWorker.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

void cExperimentRunner::setDefaultProgram(const QString &program)
{
    cWorkerProcesses::setDefaultProgram(program);
}

cExperimentRunner::cExperimentRunner(tExperimentOptions options, QString program, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_workers(std::move(program))
{
    m_parameters = m_options.ParameterNames();
    m_scenarios = m_options.Scenarios();
    // With 2 scenarios and 3 replications, job 4 is scenario 1, replication 2. Both scenarios get
    // the same seed for the same k.
    for (int s = 0; s < int(m_scenarios.size()); ++s)
        for (int k : m_options.Replications())
            m_jobs.push_back({s, k, m_options.ReplicationSeed(k)});
    // Sized here because takeAnswer writes by index. Records have one place per scenario, not per
    // job.
    m_rows.resize(m_jobs.size());
    m_units.resize(m_jobs.size());
    m_records.resize(m_scenarios.size());
    connect(&m_workers, &cWorkerProcesses::progress, this, &cExperimentRunner::progress);
    connect(&m_workers, &cWorkerProcesses::finished, this, &cExperimentRunner::finish);
}

void cExperimentRunner::start()
{
    QJsonArray code;
    for (const std::string &line : m_options.code)
        code.append(QString::fromStdString(line));
    QJsonObject setup;
    // Absolute, so the path does not depend on the directory a worker runs in.
    setup.insert(QLatin1String("model"), QFileInfo(m_options.model).absoluteFilePath());
    setup.insert(QLatin1String("code"), code);
    std::vector<QJsonObject> requests;
    // The charts of an experiment show each scenario's first replication over time.
    const std::vector<int> replications = m_options.Replications();
    // This is 1, or the number given with --replication; 0 matches no job.
    const int recorded = replications.empty() ? 0 : replications.front();
    for (const tJob &job : m_jobs) {
        QJsonObject gets;
        const std::vector<double> &values = m_scenarios[std::size_t(job.scenario)];
        for (std::size_t p = 0; p < m_parameters.size(); ++p)
            gets.insert(QString::fromStdString(m_parameters[p]),
                        QString::fromStdString(cExperimentWorker::NumberText(values[p])));
        QJsonObject request;
        request.insert(QLatin1String("seed"), qint64(job.seed));
        request.insert(QLatin1String("get"), gets);
        if (job.replication == recorded)
            request.insert(QLatin1String("record"), true);
        requests.push_back(request);
    }
    m_workers.start(
        m_options.WorkerCount(total()), setup, std::move(requests),
        [this](std::size_t job, const QJsonObject &answer) { return takeAnswer(job, answer); },
        [this](std::size_t job) { return jobName(m_jobs[job]); });
}

// Returns why the job failed, or an empty string when the answer was taken. Values are appended,
// so a job may be answered only once: a second answer would double its row and fail the length
// check.
QString cExperimentRunner::takeAnswer(std::size_t id, const QJsonObject &answer)
{
    const tJob &job = m_jobs[id];
    if (answer.contains(QLatin1String("error")))
        return jobName(job) + QStringLiteral(": ") +
               answer.value(QLatin1String("error")).toString();
    std::vector<std::string> columns;
    for (const QJsonValue &name : answer.value(QLatin1String("columns")).toArray())
        columns.push_back(name.toString().toStdString());
    std::vector<double> &row = m_rows[id];
    for (const QJsonValue &value : answer.value(QLatin1String("values")).toArray())
        row.push_back(cExperimentWorker::ParseNumber(value.toString().toStdString()));
    const QJsonObject units = answer.value(QLatin1String("units")).toObject();
    for (auto it = units.begin(); it != units.end(); ++it)
        m_units[id][it.key().toStdString()] =
            cExperimentWorker::ParseNumber(it.value().toString().toStdString());
    if (answer.contains(QLatin1String("record")))
        m_records[std::size_t(job.scenario)] =
            cExperimentWorker::RecordFromJson(answer.value(QLatin1String("record")).toObject());
    // The first answer to arrive sets the columns that the others must match, since all rows share
    // one list in m_results.
    if (m_columns.empty())
        m_columns = columns;
    if (columns != m_columns || row.size() != columns.size())
        return jobName(job) + QStringLiteral(": its result columns differ from those of "
                                             "the other replications.");
    return {};
}

QString cExperimentRunner::jobName(const tJob &job) const
{
    QString name = QStringLiteral("Replication %1").arg(job.replication);
    const std::vector<double> &values = m_scenarios[std::size_t(job.scenario)];
    QStringList parts;
    // Names only the varied parameters, which come first in m_parameters and in values, so p fits
    // both. 17 digits tell any two doubles apart, though 0.1 then shows as 0.10000000000000001.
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
    // Set before fail, so the flag already holds if finished is emitted during that call.
    m_cancelled = true;
    m_workers.fail(tr("Cancelled."));
}

void cExperimentRunner::finish()
{
    m_finished = true;
    // After an error or a cancel m_results is left unfilled. Summarize comes last because it needs
    // the rows in place.
    if (error().isEmpty()) {
        m_results.parameters = m_parameters;
        m_results.scenarios = m_scenarios;
        m_results.columns = m_columns;
        for (std::size_t i = 0; i < m_jobs.size(); ++i)
            m_results.rows.push_back({m_jobs[i].scenario, m_jobs[i].replication, m_jobs[i].seed,
                                      std::move(m_rows[i]), std::move(m_units[i])});
        m_results.records = std::move(m_records);
        m_results.Summarize();
    }
    emit finished();
}
