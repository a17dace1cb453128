#include "remote/cRemoteHandler.h"

#include "engine/cException.h"
#include "remote/cRemoteTarget.h"
#include "remote/cRemoteWriter.h"
#include "remote/cReplicationsDocument.h"
#include "remote/cResultsDocument.h"

#include <QDebug>
#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>

#include <exception>

namespace {
// Diagnostics show a very long line by its head only.
QString Abbreviated(const QString &line)
{
    constexpr qsizetype kShown = 200;
    if (line.size() <= 5 * kShown)
        return line;
    return line.left(kShown) + QStringLiteral("... (%1 characters)").arg(line.size());
}

// The text after the first blank, without one trailing ";".
QString ArgumentText(const QString &line)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    QString text = blank < 0 ? QString() : line.mid(blank + 1);
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return text;
}
} // namespace

struct cRemoteHandler::tCommand
{
    enum eMatch { Prefix, WholeLine, FirstWord };
    eMatch match;
    const char *text;
    void (cRemoteHandler::*action)(const QString &line);
};

// Tried in this order; the first match wins. Prefix is case-sensitive, the others compare the
// upper-case whole line or first word (text before the first blank).
const cRemoteHandler::tCommand cRemoteHandler::kCommands[] = {
    {tCommand::Prefix, "RESPONSE_TO_GET", &cRemoteHandler::responseToGet},
    {tCommand::WholeLine, "RESETMODEL;", &cRemoteHandler::resetModel},
    {tCommand::FirstWord, "LOAD", &cRemoteHandler::load},
    {tCommand::FirstWord, "SETANIMATE", &cRemoteHandler::setAnimate},
    {tCommand::WholeLine, "RUNMODEL;", &cRemoteHandler::runModel},
    {tCommand::WholeLine, "GETRESULTS;", &cRemoteHandler::getResults},
    {tCommand::WholeLine, "GETREPLICATIONS;", &cRemoteHandler::getReplications},
    {tCommand::FirstWord, "GETTRACE", &cRemoteHandler::getTrace},
    {tCommand::WholeLine, "CLOSE;", &cRemoteHandler::close},
};

cRemoteHandler::cRemoteHandler(cRemoteTarget &target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{ }

cRemoteHandler::~cRemoteHandler() = default;

void cRemoteHandler::setWriter(cRemoteWriter *writer)
{
    m_writer = writer;
}

void cRemoteHandler::handlePythonMessage(const QString &message)
{
    if (message.isNull())
        return;
    qDebug().noquote() << "Handling Python Message in Main Thread: " + Abbreviated(message);
    if (m_ending) {
        qDebug() << "The program is closing: line ignored";
        return;
    }
    const QString upper = message.toUpper();
    // A load that serves the channel meanwhile: CLOSE; is answered at once, the rest waits.
    if (m_loading && upper != QLatin1String("CLOSE;")) {
        m_heldDuringLoad << message;
        return;
    }
    const QString firstWord = message.left(message.indexOf(QLatin1Char(' '))).toUpper();
    for (const tCommand &command : kCommands) {
        const QLatin1String text(command.text);
        const bool matches = command.match == tCommand::Prefix      ? message.startsWith(text)
                             : command.match == tCommand::WholeLine ? upper == text
                                                                    : firstWord == text;
        if (matches) {
            (this->*command.action)(message);
            return;
        }
    }
    m_target.remoteAddCode(message);
}

void cRemoteHandler::lineRefused(const QString &reason)
{
    qDebug().noquote() << reason;
    if (!m_ending)
        sendMessage(reason);
}

void cRemoteHandler::inputEnded()
{
    qDebug() << "Standard input has ended";
    m_inputEnded = true;
    // A controller that only closed its input still reads: a remote run in progress finishes
    // first, so that its FINISHED_RUN goes out.
    if (m_inRemoteRun && !m_getLoop && !(m_writer && m_writer->isBroken()))
        return;
    endProgram();
}

void cRemoteHandler::responseToGet(const QString &line)
{
    m_getAnswer = line.section(QLatin1Char(' '), 1, 1);
    if (m_getLoop)
        m_getLoop->quit();
}

void cRemoteHandler::resetModel(const QString &)
{
    if (!refusedDuringRun(QStringLiteral("RESETMODEL;")))
        m_target.remoteReset();
}

void cRemoteHandler::load(const QString &line)
{
    if (refusedDuringRun(QStringLiteral("LOAD")))
        return;
    QString error;
    bool loaded = false;
    {
        m_loading = true;
        auto leaveLoad = qScopeGuard([this] { m_loading = false; });
        try {
            loaded = m_target.remoteLoad(ArgumentText(line), error);
        } catch (const cException &e) {
            error = QString::fromStdString(e.GetMessage());
        }
    }
    if (m_ending)
        return; // CLOSE; came during the load: CLOSED_TALLYFLOW stays the last line
    // No message box in remote mode: the controller may be the only one watching. A model
    // that loaded with a fault in its code still tells it.
    if (!loaded && error.isEmpty())
        error = QStringLiteral("Loading canceled");
    if (!error.isEmpty())
        sendMessage(error);
    for (const QString &held : std::exchange(m_heldDuringLoad, {}))
        handlePythonMessage(held);
}

void cRemoteHandler::setAnimate(const QString &line)
{
    const QStringList parts = line.split(QLatin1Char(' '));
    if (parts.size() >= 2)
        m_target.remoteSetAnimate(parts[1] == QLatin1String("true;"));
}

void cRemoteHandler::runModel(const QString &)
{
    if (refusedDuringRun(QStringLiteral("RUNMODEL;")))
        return;
    m_resultsText.clear();
    m_inRemoteRun = true;
    {
        auto leaveRun = qScopeGuard([this] { m_inRemoteRun = false; });
        // A model error must not end the program: the controller gets it, then FINISHED_RUN.
        try {
            m_target.remoteRun();
            if (const QString reason = m_target.remoteRunEnd(); !reason.isEmpty() && !m_ending)
                sendMessage(reason);
        } catch (const cException &e) {
            sendMessage(QString::fromStdString(e.GetMessage()));
        } catch (const std::exception &e) {
            sendMessage(QString::fromLocal8Bit(e.what()));
        }
    }
    if (m_ending)
        return; // CLOSED_TALLYFLOW stays the last line
    send(QStringLiteral("FINISHED_RUN"));
    if (m_inputEnded)
        endProgram();
}

void cRemoteHandler::getResults(const QString &)
{
    m_resultsText = QString::fromUtf8(cResultsDocument::Make(m_target.remoteResults()));
    send(QStringLiteral("RESULTS ") + m_resultsText);
}

void cRemoteHandler::getReplications(const QString &)
{
    send(QStringLiteral("REPLICATIONS ") +
         QString::fromUtf8(cReplicationsDocument::Make(m_target.remoteReplications())));
}

void cRemoteHandler::getTrace(const QString &line)
{
    const QString name = ArgumentText(line);
    const std::optional<QString> buffer = m_target.remotePrintBuffer(name);
    if (!buffer) {
        qDebug().noquote() << "TRACE not found for: " + name;
        return;
    }
    QString text = *buffer;
    text.replace(QLatin1Char('\n'), QLatin1Char('|'));
    qDebug().noquote() << "Sending TRACE response to Python for: " + name + ' ' + Abbreviated(text);
    send(QStringLiteral("TRACE ") + text);
    qDebug() << "Flushed TRACE response to Python";
}

void cRemoteHandler::close(const QString &)
{
    send(QStringLiteral("CLOSED_TALLYFLOW"));
    endProgram();
}

double cRemoteHandler::Get(const QString &name)
{
    // A safety net: IF conditions that ask the controller are evaluated on the run's thread,
    // but no answer could be awaited on another thread, and the channel belongs to this one.
    if (QThread::currentThread() != thread()) {
        qDebug().noquote() << "GET " + name + " off the user-interface thread: 0";
        return 0.0;
    }
    if (!m_writer) {
        qDebug().noquote() << "GET " + name + " without a remote controller: 0";
        return 0.0;
    }
    if (m_ending || m_getLoop)
        return 0.0; // closing, or a GET inside another GET's wait
    if (m_inputEnded) {
        endProgram(); // no answer can come any more
        return 0.0;
    }
    QEventLoop loop;
    m_getAnswer.clear();
    m_getLoop = &loop;
    auto leaveWait = qScopeGuard([this] { m_getLoop = nullptr; });
    send(QStringLiteral("GET ") + name);
    if (!m_ending)
        loop.exec();
    return m_getAnswer.toDouble();
}

void cRemoteHandler::Message(const QString &text)
{
    if (!m_writer || m_ending || QThread::currentThread() != thread()) {
        qDebug().noquote() << "MESSAGE " + text + " (no remote controller)";
        return;
    }
    sendMessage(text);
}

void cRemoteHandler::abortGet()
{
    if (!m_getLoop)
        return;
    m_getAnswer.clear();
    m_getLoop->quit();
}

bool cRemoteHandler::refusedDuringRun(const QString &command)
{
    if (!m_inRemoteRun && !m_getLoop && !m_target.remoteRunInProgress())
        return false;
    sendMessage(command + QStringLiteral(" refused: a run is in progress."));
    return true;
}

void cRemoteHandler::send(const QString &line)
{
    if (!m_writer) {
        qDebug().noquote() << "No remote controller for: " + Abbreviated(line);
        return;
    }
    if (!m_writer->writeLine(line))
        endProgram(); // the controller has stopped reading
}

void cRemoteHandler::sendMessage(const QString &text)
{
    send(QStringLiteral("MESSAGE ") + text);
}

void cRemoteHandler::endProgram()
{
    if (m_ending)
        return;
    m_ending = true;
    abortGet();
    m_target.remoteClose();
}
