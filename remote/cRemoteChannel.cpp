/*
 * Builds and takes down the path from input descriptor to command handler to output descriptor.
 * Signals from the receiver thread reach the handler as queued calls, and its replies leave
 * through a writer it only borrows, so start sets up the output first and stop ends the input
 * first.
 */
#include "remote/cRemoteChannel.h"

#include "remote/cRemoteReceiver.h"
#include "remote/cRemoteWriter.h"

#include <QDebug>

#include <csignal>

cRemoteChannel::cRemoteChannel(cRemoteTarget &target, QObject *parent)
    : QObject(parent)
    , m_handler(target)
{ }

cRemoteChannel::~cRemoteChannel()
{
    stop();
}

cRemoteReceiver *cRemoteChannel::start(int inFd, int outFd,
                                       const std::function<void(cRemoteReceiver *)> &wire)
{
    if (m_receiver)
        return m_receiver.get();
    // A controller that closes its end must show as a failed write, not kill the program.
    std::signal(SIGPIPE, SIG_IGN);
    if (!m_output.open(outFd, QIODevice::WriteOnly | QIODevice::Unbuffered))
        qDebug() << "Remote channel: cannot open the output" << m_output.errorString();
    m_writer = std::make_unique<cRemoteWriter>(&m_output);
    m_handler.setWriter(m_writer.get());
    m_receiver = std::make_unique<cRemoteReceiver>(inFd);
    if (wire)
        wire(m_receiver.get());
    else
        connect(m_receiver.get(), &cRemoteReceiver::lineReceived, &m_handler,
                &cRemoteHandler::handlePythonMessage, Qt::QueuedConnection);
    // Connected even when wire is given, since wire replaces only the lineReceived connection.
    connect(m_receiver.get(), &cRemoteReceiver::lineRefused, &m_handler,
            &cRemoteHandler::lineRefused, Qt::QueuedConnection);
    connect(m_receiver.get(), &cRemoteReceiver::inputEnded, &m_handler, &cRemoteHandler::inputEnded,
            Qt::QueuedConnection);
    m_receiver->start();
    qDebug() << "Python Receiver Thread Started!";
    return m_receiver.get();
}

void cRemoteChannel::stop()
{
    if (!m_receiver)
        return;
    // Joins the thread before its object is destroyed.
    m_receiver->stop();
    m_receiver.reset();
    // The handler must drop its pointer before the writer is deleted, and the writer goes before
    // the file it writes to.
    m_handler.setWriter(nullptr);
    m_writer.reset();
    m_output.close();
}
