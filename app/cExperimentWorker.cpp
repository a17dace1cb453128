#include "app/cExperimentWorker.h"

#include "app/cBatchModel.h"
#include "engine/cException.h"
#include "language/cResults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>

std::string cExperimentWorker::NumberText(double value)
{
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double cExperimentWorker::ParseNumber(const std::string &text)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

tReplicationOutcome cExperimentWorker::RunReplication(cBatchModel &model,
                                                      const tReplicationJob &job)
{
    tReplicationOutcome outcome;
    QString error;
    if (!model.Load(job.model, error) || !error.isEmpty()) {
        outcome.error = job.model + QStringLiteral(": ") + error;
        return outcome;
    }
    model.PendingLines() = job.code;
    model.SetGetAnswers(job.gets);
    model.SetReplicationSeed(job.seed);
    try {
        model.Run();
        const tReplications replications = GetReplications(model);
        outcome.columns = replications.columns;
        if (!replications.rows.empty())
            outcome.values = replications.rows.front();
        else
            outcome.error = QStringLiteral("The replication was stopped.");
    } catch (const cException &e) {
        outcome.error = QString::fromStdString(e.GetMessage()).trimmed();
    }
    model.SetGetAnswers(std::nullopt);
    model.SetReplicationSeed(std::nullopt);
    model.ResetModel();
    return outcome;
}

namespace {

QJsonObject Answer(qint64 id, const tReplicationOutcome &outcome)
{
    QJsonObject answer;
    answer.insert(QLatin1String("id"), id);
    if (!outcome.error.isEmpty()) {
        answer.insert(QLatin1String("error"), outcome.error);
        return answer;
    }
    QJsonArray columns;
    for (const std::string &name : outcome.columns)
        columns.append(QString::fromStdString(name));
    QJsonArray values;
    for (double value : outcome.values)
        values.append(QString::fromStdString(cExperimentWorker::NumberText(value)));
    answer.insert(QLatin1String("columns"), columns);
    answer.insert(QLatin1String("values"), values);
    return answer;
}

void Send(const QJsonObject &answer)
{
    const QByteArray line = QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int cExperimentWorker::Serve(cBatchModel &model)
{
    tReplicationJob job;
    bool setUp = false;
    for (std::string line; std::getline(std::cin, line);) {
        const QJsonObject request =
            QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        if (!setUp) {
            job.model = request.value(QLatin1String("model")).toString();
            for (const QJsonValue &code : request.value(QLatin1String("code")).toArray())
                job.code.push_back(code.toString().toStdString());
            setUp = true;
            continue;
        }
        const qint64 id = request.value(QLatin1String("id")).toInteger(-1);
        job.seed = std::int32_t(request.value(QLatin1String("seed")).toInteger(1));
        job.gets.clear();
        const QJsonObject gets = request.value(QLatin1String("get")).toObject();
        for (auto it = gets.begin(); it != gets.end(); ++it)
            job.gets[it.key().toStdString()] = ParseNumber(it.value().toString().toStdString());
        Send(Answer(id, RunReplication(model, job)));
    }
    return 0;
}
