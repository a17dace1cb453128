/*
 * Hands the replications of a multiple run to worker processes and gathers their answers. Refusal,
 * TooQuick and Processes hold the rules for whether workers are used and how many. Run writes the
 * model to a temporary folder, packs the plan into one shared setup and one small request per
 * replication, then waits in a local event loop until the workers finish, fail or are stopped.
 * Each answer lands in the outcome slot of its request, so the order of arrival does not matter.
 */
#include "app/cParallelReplications.h"

#include "app/cExperimentWorker.h"
#include "app/cWorkerProcesses.h"
#include "engine/cNetwork.h"
#include "engine/cNetworkElement.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kStopPollMs = 50;
constexpr double kWorthSeconds = 0.5;

QJsonArray TextArray(const std::vector<std::string> &lines)
{
    QJsonArray array;
    for (const std::string &line : lines)
        array.append(QString::fromStdString(line));
    return array;
}

// Doubles cross to the workers and back as strings, since JSON numbers cannot hold NaN or
// infinity. The overload below is the way back and expects a string value.
QString Number(double value)
{
    return QString::fromStdString(cExperimentWorker::NumberText(value));
}

double Number(const QJsonValue &value)
{
    return cExperimentWorker::ParseNumber(value.toString().toStdString());
}

} // namespace

cParallelReplications::cParallelReplications(cNetwork &network, tHost host)
    : m_network(network)
    , m_host(std::move(host))
{ }

// A value of 0, a negative one or one that is no integer falls back to the core count, and the
// result is at least 1.
int cParallelReplications::Jobs()
{
    bool given = false;
    const int jobs = qEnvironmentVariableIntValue("TALLYFLOW_JOBS", &given);
    return given && jobs > 0 ? jobs : std::max(1, QThread::idealThreadCount());
}

std::string cParallelReplications::Refusal() const
{
    if (qEnvironmentVariableIsSet("TALLYFLOW_JOBS") && Jobs() == 1)
        return "one process was asked for (TALLYFLOW_JOBS=1)";
    if (Jobs() == 1)
        return "this machine has one core";
    return m_host.refusal ? m_host.refusal() : std::string();
}

// An empty text means the workers are worth starting. A first replication of 0.02 s with 10 to go
// makes 0.2 s, below the half second, and is reported as 20 ms; with 30 to go it makes 0.6 s and
// passes. The reported time is at least 1 ms.
std::string cParallelReplications::TooQuick(double firstSeconds, int count) const
{
    if (qEnvironmentVariableIsSet("TALLYFLOW_JOBS") || firstSeconds * count >= kWorthSeconds)
        return {};
    return "they are quick (the first took " +
           std::to_string(std::max(1, int(firstSeconds * 1000.0 + 0.5))) + " ms)";
}

// Eight jobs for three replications give 3 processes. The inner max keeps the upper bound at 1 or
// more when count is 0, because std::clamp needs its bounds in order.
int cParallelReplications::Processes(int count) const
{
    return std::clamp(Jobs(), 1, std::max(1, count));
}

bool cParallelReplications::Run(const tReplicationPlan &plan,
                                std::vector<tFarmedReplication> &outcomes, std::string &failure)
{
    // Declared before the workers, so the folder with the model file is removed only after they
    // are destroyed.
    QTemporaryDir dir;
    const QString model = dir.filePath(QStringLiteral("model.tfnet"));
    // Unlike the host's other functions, writeModel is called without a test and must be set.
    if (!dir.isValid() || !m_host.writeModel(model)) {
        failure = "the model could not be written for the worker processes";
        return false;
    }
    QJsonObject serials;
    for (const auto &[name, element] : m_network.GetElements())
        serials.insert(QString::fromStdString(name), element->GetSerial());
    QJsonObject saveValues;
    for (const auto &[name, value] : plan.saveValues)
        saveValues.insert(QString::fromStdString(name), Number(value));
    QJsonArray seeds;
    for (std::int32_t seed : plan.seeds)
        seeds.append(qint64(seed));
    QJsonObject multisim;
    multisim.insert(QLatin1String("remote"), TextArray(plan.remoteLines));
    multisim.insert(QLatin1String("code"), QString::fromStdString(plan.codeText));
    multisim.insert(QLatin1String("saveValues"), saveValues);
    multisim.insert(QLatin1String("runs"), plan.runs);
    multisim.insert(QLatin1String("first"), plan.first);
    multisim.insert(QLatin1String("seeds"), seeds);
    multisim.insert(QLatin1String("serials"), serials);
    QJsonObject setup;
    setup.insert(QLatin1String("model"), model);
    setup.insert(QLatin1String("multisim"), multisim);

    // Requests carry the number within the whole multiple run, while outcomes are indexed from 0:
    // with first = 5 and three seeds, slots 0 to 2 hold replications 5, 6 and 7.
    std::vector<QJsonObject> requests;
    for (std::size_t i = 0; i < plan.seeds.size(); ++i)
        requests.push_back({{QLatin1String("replication"), qint64(plan.first) + qint64(i)}});
    outcomes.assign(plan.seeds.size(), {});
    // Returns an empty text once the answer is stored, or the reason when the worker reported an
    // error.
    auto take = [&outcomes](std::size_t i, const QJsonObject &answer) -> QString {
        if (answer.contains(QLatin1String("error")))
            // Whichever comes first: the text names no replication, so it is always the same.
            return QStringLiteral("a worker process could not run a replication (%1)")
                .arg(answer.value(QLatin1String("error")).toString());
        tFarmedReplication &outcome = outcomes[i];
        for (const QJsonValue &value : answer.value(QLatin1String("values")).toArray())
            outcome.row.push_back(Number(value));
        const QJsonObject texts = answer.value(QLatin1String("texts")).toObject();
        for (auto it = texts.begin(); it != texts.end(); ++it)
            outcome.texts[it.key().toStdString()] = it.value().toString().toStdString();
        const QJsonObject units = answer.value(QLatin1String("units")).toObject();
        for (auto it = units.begin(); it != units.end(); ++it)
            outcome.units[it.key().toStdString()] = Number(it.value());
        return {};
    };
    auto name = [](std::size_t i) { return QStringLiteral("replication %1").arg(i + 1); };

    cWorkerProcesses workers;
    QEventLoop loop;
    QTimer stopPoll;
    QObject::connect(&workers, &cWorkerProcesses::finished, &loop, &QEventLoop::quit);
    QObject::connect(&workers, &cWorkerProcesses::progress, [this, &plan](int done, int) {
        if (m_host.progress)
            m_host.progress(plan.first + done, plan.runs);
    });
    QObject::connect(&stopPoll, &QTimer::timeout, [&] {
        if (m_host.stopPending && m_host.stopPending())
            workers.fail(QStringLiteral("the run was stopped"));
    });
    if (m_host.progress)
        m_host.progress(plan.first, plan.runs);
    workers.start(Processes(int(plan.seeds.size())), setup, std::move(requests), take, name);
    // The workers may already have finished inside start. Their finished signal would then have
    // come before the loop ran, and exec would wait for a quit that is already past.
    if (!workers.isFinished()) {
        stopPoll.start(kStopPollMs);
        loop.exec();
    }
    // The loop also ends when the program is told to quit.
    if (!workers.isFinished())
        workers.fail(QStringLiteral("the run was stopped"));
    // Outcomes may be partly filled at this point, so they count only when Run returns true.
    if (!workers.error().isEmpty()) {
        failure = workers.error().toStdString();
        return false;
    }
    return true;
}
