#pragma once
// The command handler of remote mode: carries out each received line by the command table and
// serves the model's GET and POST (Get, Message) over the same channel. Acts on the main window
// through cRemoteTarget; writes replies only through its cRemoteWriter (none: not remote mode).
// User-interface thread only. Not owned: the target and the writer.
#include <QObject>
#include <QString>
#include <QStringList>

class QEventLoop;
class cRemoteTarget;
class cRemoteWriter;

class cRemoteHandler : public QObject
{
    Q_OBJECT
public:
    explicit cRemoteHandler(cRemoteTarget &target, QObject *parent = nullptr);
    ~cRemoteHandler() override;

    void setWriter(cRemoteWriter *writer);
    bool isRemote() const { return m_writer != nullptr; }

    // The model asks the controller for a value: "GET name", then waits (processing events) for
    // RESPONSE_TO_GET; its field read as a number, 0 when it is none.
    double Get(const QString &name);
    // The model's POST: "MESSAGE text".
    void Message(const QString &text);
    // Ends a GET wait at once, which then gives 0 (for a window that closes during the wait).
    void abortGet();

    bool isWaitingForGet() const { return m_getLoop != nullptr; }
    const QString &resultsText() const { return m_resultsText; }

public slots:
    // One line from the controller; a null string is ignored.
    void handlePythonMessage(const QString &message);
    // The receiver could not take a line as text.
    void lineRefused(const QString &reason);
    // Standard input has ended: nobody can send CLOSE; any more.
    void inputEnded();

private:
    bool m_loading = false;       // a LOAD in progress serves the channel meanwhile
    QStringList m_heldDuringLoad; // the lines that came then, in order
    struct tCommand;
    static const tCommand kCommands[];

    void responseToGet(const QString &line);
    void resetModel(const QString &line);
    void load(const QString &line);
    void setAnimate(const QString &line);
    void runModel(const QString &line);
    void getResults(const QString &line);
    void getReplications(const QString &line);
    void getTrace(const QString &line);
    void close(const QString &line);

    bool refusedDuringRun(const QString &command);
    void send(const QString &line);
    void sendMessage(const QString &text);
    void endProgram();

    cRemoteTarget &m_target;
    cRemoteWriter *m_writer = nullptr;
    QEventLoop *m_getLoop = nullptr; // the running GET wait, if any
    QString m_getAnswer;
    QString m_resultsText;
    bool m_inRemoteRun = false;
    bool m_inputEnded = false;
    bool m_ending = false;
};
