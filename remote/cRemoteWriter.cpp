/*
 * Turns reply text into one UTF-8 line per call and remembers the first failure, after which every
 * later call returns false without touching the device.
 */
#include "remote/cRemoteWriter.h"

#include <QDebug>
#include <QFileDevice>
#include <QIODevice>

#include <poll.h>

cRemoteWriter::cRemoteWriter(QIODevice *device)
    : m_device(device)
{ }

bool cRemoteWriter::writeLine(const QString &text)
{
    if (m_failed)
        return false;
    QByteArray bytes = text.toUtf8();
    // A line feed or carriage return inside a reply would split it into two protocol lines.
    bytes.replace('\n', ' ').replace('\r', ' ');
    bytes.append('\n');
    // A short write counts as a failure, since the reader would get a torn line.
    bool ok = m_device->write(bytes) == bytes.size();
    if (ok) {
        if (auto *file = qobject_cast<QFileDevice *>(m_device))
            ok = file->flush();
    }
    if (!ok) {
        m_failed = true;
        qDebug().noquote() << "Writing to the remote controller failed:" << m_device->errorString();
    }
    return ok;
}

bool cRemoteWriter::isBroken() const
{
    if (m_failed)
        return true;
    const auto *file = qobject_cast<const QFileDevice *>(m_device);
    if (!file || file->handle() < 0)
        return false;
    // No events are requested because poll reports these three conditions regardless; the zero
    // timeout keeps the check from waiting.
    pollfd fd{file->handle(), 0, 0};
    return ::poll(&fd, 1, 0) == 1 && (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
}
