#pragma once
// Remote mode as a whole, owned by the main window: the command handler, the writer on standard
// output and the receiver thread on standard input. Without start() the program is not remote
// controlled and the handler answers Get with 0 and writes Message only to the debug output.
//
// The window wires it in startPythonReceiver (the receiver's lines reach the window's signal on
// the receiver thread, and the window's slot through a queued connection):
//     m_remote.start(0, 1, [this](cRemoteReceiver *receiver) {
//         connect(receiver, &cRemoteReceiver::lineReceived, this, &tfApp::pythonMessageReceived,
//                 Qt::DirectConnection);
//         connect(this, &tfApp::pythonMessageReceived, this, &tfApp::handlePythonMessage,
//                 Qt::QueuedConnection);
//     });
// handlePythonMessage calls handler().handlePythonMessage; Get and Message call the handler's.
#include "remote/cRemoteHandler.h"

#include <QFile>
#include <QObject>

#include <functional>
#include <memory>

class cRemoteReceiver;
class cRemoteTarget;
class cRemoteWriter;

class cRemoteChannel : public QObject
{
    Q_OBJECT
public:
    explicit cRemoteChannel(cRemoteTarget &target, QObject *parent = nullptr);
    ~cRemoteChannel() override;

    // Starts listening on inFd and answering on outFd (not owned). wire connects the receiver's
    // lineReceived before its thread starts, so no line is lost; without it the lines go to the
    // handler, queued. Once: later calls return the receiver already running.
    cRemoteReceiver *start(int inFd = 0, int outFd = 1,
                           const std::function<void(cRemoteReceiver *)> &wire = {});
    // Stops and joins the receiver thread; the program is no longer remote controlled.
    void stop();

    bool isActive() const { return m_receiver != nullptr; }
    cRemoteHandler &handler() { return m_handler; }

private:
    cRemoteHandler m_handler;
    QFile m_output;
    std::unique_ptr<cRemoteWriter> m_writer;
    std::unique_ptr<cRemoteReceiver> m_receiver;
};
