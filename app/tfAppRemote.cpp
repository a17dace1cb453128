// The main window's side of remote mode: the channel's wiring, GET and POST, and the window's
// answers to the commands of the controller (cRemoteTarget).
#include "app/tfApp.h"

#include "engine/cException.h"
#include "remote/cRemoteChannel.h"
#include "remote/cRemoteReceiver.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QThread>

#include <unistd.h>

void tfApp::startPythonReceiver()
{
    startRemoteChannel(STDIN_FILENO, STDOUT_FILENO);
}

void tfApp::startRemoteChannel(int inFd, int outFd)
{
    // The receiver's lines become the window's signal on the receiver thread, and reach the
    // slot through a queued connection; both are made before the thread starts.
    m_remote->start(inFd, outFd, [this](cRemoteReceiver *receiver) {
        connect(receiver, &cRemoteReceiver::lineReceived, this, &tfApp::pythonMessageReceived,
                Qt::DirectConnection);
        connect(this, &tfApp::pythonMessageReceived, this, &tfApp::handlePythonMessage,
                Qt::QueuedConnection);
    });
    // After stopRun's own connection: the stop then ends a wait for the controller too.
    connect(m_stopAction, &QAction::triggered, &m_remote->handler(), &cRemoteHandler::abortGet,
            Qt::UniqueConnection);
}

bool tfApp::isRemoteControlled() const
{
    return m_remote->isActive();
}

void tfApp::handlePythonMessage(QString message)
{
    m_remote->handler().handlePythonMessage(message);
}

// A run that is being stopped or closed asks the controller nothing more: the user's stop
// unwinds it from here, a close lets it end at the engine's next check.
double tfApp::Get(const std::string &name)
{
    if (m_getAnswers) {
        const auto answer = m_getAnswers->find(name);
        if (answer == m_getAnswers->end())
            throw cException(eErrorCode::Expression,
                             "GET(\"" + name + "\") has no value: give it with --set or --vary.");
        return answer->second;
    }
    if (m_workerMode)
        throw cException(eErrorCode::Expression, "the model asks the controller for values (GET)");
    const bool onRunThread = QThread::currentThread() == thread();
    if (onRunThread)
        throwIfStopRequested();
    if (IsStopRequested())
        return 0.0;
    const double answer = m_remote->handler().Get(QString::fromStdString(name));
    if (onRunThread)
        throwIfStopRequested(); // the stop action ended the wait: the run ends with it
    return answer;
}

void tfApp::Message(const std::string &text)
{
    if (m_workerMode && !m_getAnswers)
        throw cException(eErrorCode::Statement,
                         "the model sends messages to the controller (POST)");
    m_remote->handler().Message(QString::fromStdString(text));
}

// Both drop the pending remote lines: ResetModel does, also inside the load's model clearing.
void tfApp::remoteReset()
{
    ResetModel();
}

bool tfApp::remoteLoad(const QString &path, QString &error)
{
    return loadModelQuietly(path, error);
}

void tfApp::remoteSetAnimate(bool on)
{
    m_animateBox->setChecked(on); // the box's signal updates the animate flag
}

void tfApp::remoteAddCode(const QString &line)
{
    m_pendingRemoteLines << line;
}

// The previous remote run's state stays for GETRESULTS; and GETTRACE until this one starts
// from editing, as a run from the window does: its IF hooks, time advance hooks and number of
// runs would otherwise act again, and the code's hooks twice. The lines sent for this run stay.
// (A run command in progress is never disturbed: the handler refuses RUNMODEL; meanwhile.)
void tfApp::remoteRun()
{
    const QStringList lines = m_pendingRemoteLines;
    ResetModel();
    m_pendingRemoteLines = lines;
    runSimulation();
}

QString tfApp::remoteRunEnd()
{
    return QString::fromStdString(RunEndText(GetNumRuns() > 1));
}

bool tfApp::remoteRunInProgress() const
{
    return runInProgress();
}

tReplications tfApp::remoteReplications()
{
    return GetReplications(*this);
}

cResultsDocument::tLayout tfApp::remoteResults()
{
    cResultsDocument::tLayout layout;
    layout.means = GetRunOutput().Means();
    for (const auto &entry : Results())
        layout.resultNames << QString::fromStdString(entry.first);
    for (const auto &entry : GetElements()) {
        const tElementView *view = FindView(entry.first);
        const auto kind = view && view->activity ? cResultsDocument::Kind::Activity
                          : view && view->queue  ? cResultsDocument::Kind::Queue
                                                 : cResultsDocument::Kind::Other;
        layout.elements.append({QString::fromStdString(entry.first), kind});
    }
    return layout;
}

std::optional<QString> tfApp::remotePrintBuffer(const QString &name)
{
    const std::string *text = GetRunOutput().FindText(name.toStdString());
    if (!text)
        return std::nullopt;
    return QString::fromStdString(*text);
}

void tfApp::remoteClose()
{
    RequestStop(); // a run in progress ends at the engine's next check
    QCoreApplication::exit(0);
}
