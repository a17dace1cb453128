#include "app/cBatchModel.h"

#include "app/cParallelReplications.h"
#include "engine/cException.h"
#include "engine/cNetworkElement.h"
#include "engine/cResType.h"
#include "language/cModelCode.h"
#include "language/cRunCommand.h"
#include "modelfile/cEngineModelBuilder.h"
#include "modelfile/cModelFileRead.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <utility>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("tfApp", text);
}

// Pending events are handled once this much time has gone by, the clock read every few cycles.
constexpr auto kEventInterval = std::chrono::milliseconds(4);
constexpr int kCyclesBetweenClockReads = 16;

} // namespace

cBatchModel::cBatchModel()
{
    SetNotifyWanted(false); // no pause or stop can be pending at a hook point
}

cBatchModel::~cBatchModel()
{
    m_farm.reset();
    ResetModel();
    ClearElements();
}

void cBatchModel::Clear()
{
    ResetModel();
    // A model's figures must not depend on the streams an earlier model made.
    GetContext().GetStreams().Restart();
    ClearElements();
    cNetworkElement::SetSerialCounter(0);
    ClearResTypes();
    PlannerSettings() = {};
    m_code.clear();
    m_builder.reset();
    m_source.clear();
    m_loadedClean = false;
}

bool cBatchModel::Load(const QString &path, QString &error)
{
    error.clear();
    Clear();
    {
        QFile file;
        if (!openModelFile(path, file, error)) {
            error = tr("Unable to open file") + QStringLiteral(": ") + error;
            Clear();
            return false;
        }
    }
    m_loadError = &error;
    m_builder = std::make_unique<cEngineModelBuilder>(*this, [this](const QString &code) {
        m_code = code;
        ApplyCode();
    });
    tModelFileRead read;
    try {
        read = readModelFile(path, *m_builder);
    } catch (const cException &e) {
        m_loadError = nullptr;
        error = tr("Error reading file.") + u' ' + QString::fromStdString(e.GetMessage());
        return false;
    }
    m_loadError = nullptr;
    if (!read.read) {
        if (read.title)
            error = QCoreApplication::translate("cModelFile", read.title) + QStringLiteral(": ") +
                    read.error;
        Clear();
        return false;
    }
    if (!read.badLines.empty()) {
        if (!error.isEmpty())
            error += u'\n';
        error += loadReportText(path, read.badLines);
    }
    if (error.isEmpty()) {
        QFile file;
        QString unused;
        m_loadedClean = openModelFile(path, file, unused);
        if (m_loadedClean)
            m_source = file.readAll();
    }
    return true;
}

void cBatchModel::ApplyCode()
{
    try {
        ParseCode(SplitLines(m_code.toStdString()), true);
        RunInitStatements();
        InitStatements().clear();
    } catch (const cException &e) {
        InitStatements().clear();
        if (m_loadError)
            *m_loadError = QString::fromStdString(e.GetMessage());
    }
}

// As the window: a run waits while an element holds a text it refused.
void cBatchModel::RefuseRefusedTexts() const
{
    if (!m_builder || m_builder->Refusals().empty())
        return;
    QStringList named;
    for (const auto &[name, keys] : m_builder->Refusals()) {
        QStringList keyNames;
        for (const std::string &key : keys)
            keyNames << QString::fromStdString(key);
        named << QStringLiteral("%1 (%2)").arg(QString::fromStdString(name), keyNames.join(", "));
    }
    throw cException(eErrorCode::Validation,
                     tr("The run cannot start while these elements hold refused texts: %1")
                         .arg(named.join(", "))
                         .toStdString());
}

void cBatchModel::Run()
{
    RefuseRefusedTexts();
    std::vector<std::string> lines = std::exchange(m_pendingLines, {});
    tRunOptions options;
    options.returnToEditing = false;
    options.replicationSeed = m_replicationSeed;
    if (!m_workerMode) {
        if (!m_farm)
            m_farm = std::make_unique<cParallelReplications>(
                *this, cParallelReplications::tHost{[this](const QString &copy) {
                                                        QSaveFile file(copy);
                                                        return m_loadedClean &&
                                                               file.open(QIODevice::WriteOnly) &&
                                                               file.write(m_source) ==
                                                                   m_source.size() &&
                                                               file.commit();
                                                    },
                                                    {},
                                                    [this] { return IsStopRequested(); },
                                                    {}});
        options.farm = m_farm.get();
    }
    m_cyclesSinceClockRead = 0;
    m_lastEventPass = std::chrono::steady_clock::now();
    RunModel(*this, lines, m_code.toStdString(), options);
}

void cBatchModel::ResetModel()
{
    cNetwork::ResetModel();
    m_pendingLines.clear();
    for (const auto &[name, element] : GetElements())
        element->Reset();
}

double cBatchModel::Get(const std::string &name)
{
    if (!m_getAnswers && m_workerMode)
        throw cException(eErrorCode::Expression, "the model asks the controller for values (GET)");
    if (!m_getAnswers)
        return 0.0;
    const auto answer = m_getAnswers->find(name);
    if (answer == m_getAnswers->end())
        throw cException(eErrorCode::Expression,
                         "GET(\"" + name + "\") has no value: give it with --set or --vary.");
    return answer->second;
}

void cBatchModel::Message(const std::string &)
{
    if (m_workerMode && !m_getAnswers)
        throw cException(eErrorCode::Statement,
                         "the model sends messages to the controller (POST)");
}

void cBatchModel::ProcessEvents()
{
    if (m_workerMode)
        return;
    if (++m_cyclesSinceClockRead < kCyclesBetweenClockReads)
        return;
    m_cyclesSinceClockRead = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastEventPass < kEventInterval)
        return;
    QCoreApplication::processEvents();
    m_lastEventPass = std::chrono::steady_clock::now();
}
