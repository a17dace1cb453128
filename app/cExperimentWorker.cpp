/*
 * Runs single replications of a model and exchanges requests and results with a parent process as
 * lines of JSON. Serve reads the setup line first, which fixes the kind of work for the rest of
 * the input. Each later line goes either through RunReplication and Answer or through
 * MultisimAnswer, and Send writes the reply. Both paths share the one cBatchModel passed in and
 * load the model file into it again for each request. NumberText and ParseNumber carry the
 * numbers, also inside the time series.
 */
#include "app/cExperimentWorker.h"

#include "app/cBatchModel.h"
#include "engine/cException.h"
#include "engine/cNetworkElement.h"
#include "language/cResults.h"
#include "language/cRunCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>

std::string cExperimentWorker::NumberText(double value)
{
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // such as 0.1 rather than a long tail of digits. The longest, like -2.2250738585072014e-308,
    // takes 24 characters, so 40 are enough.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double cExperimentWorker::ParseNumber(const std::string &text)
{
    // from_chars leaves value untouched when the text holds no number or one out of range, so this
    // NaN is the result for empty or unreadable text.
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

tReplicationOutcome cExperimentWorker::RunReplication(cBatchModel &model,
                                                      const tReplicationJob &job)
{
    tReplicationOutcome outcome;
    QString error;
    // A load counts as failed when Load returns false or leaves a message. Nothing of the job has
    // been put on the model yet, so this return has nothing to undo.
    if (!model.Load(job.model, error) || !error.isEmpty()) {
        outcome.error = job.model + QStringLiteral(": ") + error;
        return outcome;
    }
    model.PendingLines() = job.code;
    model.SetGetAnswers(job.gets);
    model.SetReplicationSeed(job.seed);
    model.GetRunRecord().SetEnabled(job.record);
    try {
        model.Run();
        // Taken before the clean-up below, which clears the model's own record.
        if (job.record)
            outcome.record = model.GetRunRecord();
        const tReplications replications = GetReplications(model);
        outcome.columns = replications.columns;
        if (!model.GetRunRecord().UnitsByReplication().empty())
            outcome.units = model.GetRunRecord().UnitsByReplication().front();
        // A run that ends without an exception but also without a row counts as stopped. The error
        // text marks the outcome as failed, and Answer then leaves out the columns already filled
        // in.
        if (!replications.rows.empty())
            outcome.values = replications.rows.front();
        else
            outcome.error = QStringLiteral("The replication was stopped.");
    } catch (const cException &e) {
        outcome.error = QString::fromStdString(e.GetMessage()).trimmed();
    }
    // Reached after a normal end and after a cException alike, so the seed, GET answers and
    // recording of this job do not stay set on the model for the next one.
    model.SetGetAnswers(std::nullopt);
    model.SetReplicationSeed(std::nullopt);
    model.GetRunRecord().SetEnabled(false);
    model.GetRunRecord().Clear();
    model.ResetModel();
    return outcome;
}

namespace {

QJsonArray PointsJson(const cSeries &series)
{
    // Times and values alternate in one flat array: the points (0, 1) and (2.5, 3) become "0",
    // "1", "2.5", "3".
    QJsonArray points;
    for (const tSeriesPoint &point : series.Points()) {
        points.append(QString::fromStdString(cExperimentWorker::NumberText(point.time)));
        points.append(QString::fromStdString(cExperimentWorker::NumberText(point.value)));
    }
    return points;
}

cSeries PointsFromJson(const QJsonValue &json)
{
    const QJsonArray numbers = json.toArray();
    std::vector<tSeriesPoint> points;
    // Steps by pairs and needs both halves, so a last time without a value is dropped: five
    // entries give two points. A missing or non-array value gives no points.
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
        points.push_back({cExperimentWorker::ParseNumber(numbers[i].toString().toStdString()),
                          cExperimentWorker::ParseNumber(numbers[i + 1].toString().toStdString())});
    return cSeries::FromPoints(std::move(points));
}

} // namespace

QJsonObject cExperimentWorker::RecordJson(const cRunRecord &record)
{
    QJsonObject queues;
    for (const auto &[name, series] : record.Queues())
        queues.insert(QString::fromStdString(name), PointsJson(series));
    QJsonObject activities;
    for (const auto &[name, activity] : record.Activities()) {
        QJsonObject series;
        series.insert(QLatin1String("inProgress"), PointsJson(activity.inProgress));
        series.insert(QLatin1String("ends"), PointsJson(activity.ends));
        activities.insert(QString::fromStdString(name), series);
    }
    QJsonObject json;
    json.insert(QLatin1String("end"), QString::fromStdString(NumberText(record.EndTime())));
    json.insert(QLatin1String("queues"), queues);
    json.insert(QLatin1String("activities"), activities);
    return json;
}

cRunRecord cExperimentWorker::RecordFromJson(const QJsonObject &json)
{
    std::map<std::string, cSeries> queues;
    const QJsonObject queuesJson = json.value(QLatin1String("queues")).toObject();
    for (auto it = queuesJson.begin(); it != queuesJson.end(); ++it)
        queues.emplace(it.key().toStdString(), PointsFromJson(it.value()));
    std::map<std::string, tActivityRecord> activities;
    const QJsonObject activitiesJson = json.value(QLatin1String("activities")).toObject();
    for (auto it = activitiesJson.begin(); it != activitiesJson.end(); ++it) {
        const QJsonObject series = it.value().toObject();
        activities.emplace(
            it.key().toStdString(),
            tActivityRecord{PointsFromJson(series.value(QLatin1String("inProgress"))),
                            PointsFromJson(series.value(QLatin1String("ends")))});
    }
    cRunRecord record;
    // A missing "end" reads as an empty text, which ParseNumber turns into NaN; missing queues or
    // activities give empty maps.
    record.Restore(ParseNumber(json.value(QLatin1String("end")).toString().toStdString()),
                   std::move(queues), std::move(activities));
    return record;
}

namespace {

QJsonArray NumbersJson(const std::vector<double> &numbers)
{
    // Texts instead of JSON numbers, because JSON has no notation for NaN or infinity, while
    // to_chars and from_chars carry both as "nan" and "inf".
    QJsonArray values;
    for (double value : numbers)
        values.append(QString::fromStdString(cExperimentWorker::NumberText(value)));
    return values;
}

QJsonObject UnitsJson(const std::map<std::string, double, std::less<>> &amounts)
{
    QJsonObject units;
    for (const auto &[type, amount] : amounts)
        units.insert(QString::fromStdString(type),
                     QString::fromStdString(cExperimentWorker::NumberText(amount)));
    return units;
}

QJsonObject Answer(qint64 id, const tReplicationOutcome &outcome, bool wantRecord)
{
    QJsonObject answer;
    answer.insert(QLatin1String("id"), id);
    // A failed replication answers with its id and error alone, so the presence of "error" tells
    // failure from success.
    if (!outcome.error.isEmpty()) {
        answer.insert(QLatin1String("error"), outcome.error);
        return answer;
    }
    QJsonArray columns;
    for (const std::string &name : outcome.columns)
        columns.append(QString::fromStdString(name));
    answer.insert(QLatin1String("columns"), columns);
    answer.insert(QLatin1String("values"), NumbersJson(outcome.values));
    answer.insert(QLatin1String("units"), UnitsJson(outcome.units));
    if (wantRecord)
        answer.insert(QLatin1String("record"), cExperimentWorker::RecordJson(outcome.record));
    return answer;
}

void Send(const QJsonObject &answer)
{
    // Compact output has no line breaks, and those within strings are escaped, so one answer is
    // exactly one line.
    const QByteArray line = QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    // Output to a pipe is buffered in blocks. Without the flush the parent could wait for an
    // answer still held here while this process waits for its next request.
    std::fflush(stdout);
}

// A replication of a multiple run: the plan and the creation serials of the parent's model.
struct tMultisimJob
{
    QString model;
    tReplicationPlan plan;
    std::map<std::string, int> serials;
};

tMultisimJob MultisimJob(const QJsonObject &setup)
{
    tMultisimJob job;
    job.model = setup.value(QLatin1String("model")).toString();
    const QJsonObject multisim = setup.value(QLatin1String("multisim")).toObject();
    for (const QJsonValue &line : multisim.value(QLatin1String("remote")).toArray())
        job.plan.remoteLines.push_back(line.toString().toStdString());
    job.plan.codeText = multisim.value(QLatin1String("code")).toString().toStdString();
    const QJsonObject values = multisim.value(QLatin1String("saveValues")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it)
        job.plan.saveValues[it.key().toStdString()] =
            cExperimentWorker::ParseNumber(it.value().toString().toStdString());
    job.plan.runs = multisim.value(QLatin1String("runs")).toInt();
    job.plan.first = multisim.value(QLatin1String("first")).toInt();
    for (const QJsonValue &seed : multisim.value(QLatin1String("seeds")).toArray())
        job.plan.seeds.push_back(std::int32_t(seed.toInteger()));
    const QJsonObject serials = multisim.value(QLatin1String("serials")).toObject();
    for (auto it = serials.begin(); it != serials.end(); ++it)
        job.serials[it.key().toStdString()] = it.value().toInt();
    return job;
}

QJsonObject MultisimAnswer(cBatchModel &model, const tMultisimJob &job, qint64 id,
                           qint64 replication)
{
    QJsonObject answer;
    // Put in first so that each return below, failed or not, carries the id of its request.
    answer.insert(QLatin1String("id"), id);
    QString error;
    if (!model.Load(job.model, error) || !error.isEmpty()) {
        answer.insert(QLatin1String("error"), job.model + QStringLiteral(": ") + error);
        return answer;
    }
    // Ties of priorities go by creation serials, which a model file does not keep.
    for (const auto &[name, serial] : job.serials)
        if (cNetworkElement *element = model.FindElement(name))
            element->RestoreSerial(serial);
    // With first = 3 and five seeds, replications 3 to 7 pass and 2 or 8 are refused. The test is
    // made on the 64-bit number, before the cast to int below could cut a large one down to a
    // valid one.
    if (replication < job.plan.first ||
        replication >= job.plan.first + qint64(job.plan.seeds.size())) {
        answer.insert(QLatin1String("error"), QStringLiteral("No such replication."));
        return answer;
    }
    try {
        const tFarmedReplication outcome = RunFarmedReplication(model, job.plan, int(replication));
        QJsonObject texts;
        for (const auto &[name, text] : outcome.texts)
            texts.insert(QString::fromStdString(name), QString::fromStdString(text));
        answer.insert(QLatin1String("values"), NumbersJson(outcome.row));
        answer.insert(QLatin1String("texts"), texts);
        answer.insert(QLatin1String("units"), UnitsJson(outcome.units));
    } catch (const cException &e) {
        answer.insert(QLatin1String("error"), QString::fromStdString(e.GetMessage()).trimmed());
    }
    return answer;
}

} // namespace

int cExperimentWorker::Serve(cBatchModel &model)
{
    // Kept across requests: model and code come from the setup line, while seed, record and gets
    // are set anew for each replication. Hence gets is cleared below, or names from an earlier
    // request would linger.
    tReplicationJob job;
    std::optional<tMultisimJob> multisim;
    bool setUp = false;
    for (std::string line; std::getline(std::cin, line);) {
        // A line that is not a JSON object gives an empty object here. As a request it still gets
        // an answer, with id -1, so answers stay one to one with request lines.
        const QJsonObject request =
            QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        if (!setUp) {
            if (request.contains(QLatin1String("multisim")))
                multisim = MultisimJob(request);
            job.model = request.value(QLatin1String("model")).toString();
            for (const QJsonValue &code : request.value(QLatin1String("code")).toArray())
                job.code.push_back(code.toString().toStdString());
            setUp = true;
            continue;
        }
        if (multisim) {
            Send(MultisimAnswer(model, *multisim, request.value(QLatin1String("id")).toInteger(-1),
                                request.value(QLatin1String("replication")).toInteger(-1)));
            continue;
        }
        const qint64 id = request.value(QLatin1String("id")).toInteger(-1);
        job.seed = std::int32_t(request.value(QLatin1String("seed")).toInteger(1));
        job.record = request.value(QLatin1String("record")).toBool(false);
        job.gets.clear();
        const QJsonObject gets = request.value(QLatin1String("get")).toObject();
        for (auto it = gets.begin(); it != gets.end(); ++it)
            job.gets[it.key().toStdString()] = ParseNumber(it.value().toString().toStdString());
        Send(Answer(id, RunReplication(model, job), job.record));
    }
    return 0;
}
