/*
 * Adapts the engine's model to a process without a window. Loading goes straight to cRunModel, the
 * farm is built on the first request and kept, and each request restarts the pacing by which
 * ProcessEvents lets Qt's events in during a run.
 */
#include "app/cBatchModel.h"

#include "app/cParallelReplications.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace {

// Pending events are handled once this much time has gone by, the clock read every few cycles.
constexpr auto kEventInterval = std::chrono::milliseconds(4);
constexpr int kCyclesBetweenClockReads = 16;

} // namespace

cBatchModel::cBatchModel() = default;

// Defined here, where cParallelReplications is complete, because the unique_ptr must delete it.
cBatchModel::~cBatchModel() = default;

bool cBatchModel::Load(const QString &path, QString &error)
{
    std::string reason;
    const bool loaded = cRunModel::Load(path.toStdString(), reason);
    // Passed on after success too: cBatchRun::Main takes a good load with a non-empty reason as a
    // model with faults.
    error = QString::fromStdString(reason);
    return loaded;
}

// Asked as each run command starts.
cReplicationFarm *cBatchModel::Farm()
{
    if (!m_farm)
        m_farm = std::make_unique<cParallelReplications>(
            *this, cParallelReplications::tHost{[this](const QString &copy) {
                                                    const QByteArray source =
                                                        QByteArray::fromStdString(Source());
                                                    QSaveFile file(copy);
                                                    // LoadedClean comes first, so a model with faults
                                                    // writes no copy; commit puts the file in place only
                                                    // when it is whole.
                                                    return LoadedClean() &&
                                                           file.open(QIODevice::WriteOnly) &&
                                                           file.write(source) == source.size() &&
                                                           file.commit();
                                                },
                                                {},
                                                [this] { return IsStopRequested(); },
                                                {}});
    m_cyclesSinceClockRead = 0;
    m_lastEventPass = std::chrono::steady_clock::now();
    return m_farm.get();
}

void cBatchModel::ProcessEvents()
{
    if (WorkerMode())
        return;
    if (++m_cyclesSinceClockRead < kCyclesBetweenClockReads)
        return;
    m_cyclesSinceClockRead = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastEventPass < kEventInterval)
        return;
    QCoreApplication::processEvents();
    // Read again, so that the time spent in handlers does not count towards the next interval.
    m_lastEventPass = std::chrono::steady_clock::now();
}
