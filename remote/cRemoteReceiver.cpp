#include "remote/cRemoteReceiver.h"

#include <QDebug>
#include <QStringDecoder>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr qsizetype kReadChunk = 64 * 1024;

// False with the reason when the bytes are no line of text.
bool DecodeLine(QByteArray bytes, QString &text, QString &reason)
{
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    if (bytes.contains('\0')) {
        reason = QStringLiteral("Line refused: it holds a NUL byte.");
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
        reason = QStringLiteral("Line refused: it is not UTF-8 text.");
        return false;
    }
    if (text.isNull())
        text = QLatin1String(""); // an empty line is a line, not the end of input
    return true;
}
} // namespace

cRemoteReceiver::cRemoteReceiver(int fd, qsizetype maxLineLength, QObject *parent)
    : QThread(parent)
    , m_fd(fd)
    , m_maxLineLength(maxLineLength)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_wakeRead = fds[0];
        m_wakeWrite = fds[1];
    } else {
        qDebug() << "Remote receiver: no wake pipe, errno" << errno;
    }
}

cRemoteReceiver::~cRemoteReceiver()
{
    stop();
    if (m_wakeRead >= 0)
        ::close(m_wakeRead);
    if (m_wakeWrite >= 0)
        ::close(m_wakeWrite);
}

void cRemoteReceiver::stop()
{
    m_stop = true;
    wake();
    wait();
    // wait() orders the loop's end before this point through Qt's own lock; the flag states
    // that order where ThreadSanitizer can see it (Qt's libraries are not instrumented).
    m_finished.load(std::memory_order_acquire);
}

void cRemoteReceiver::wake()
{
    if (m_wakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeWrite, &byte, 1);
    }
}

void cRemoteReceiver::run()
{
    receiveLines();
    m_finished.store(true, std::memory_order_release);
}

void cRemoteReceiver::receiveLines()
{
    while (!m_stop) {
        QString text;
        const Next next = takeLine(text);
        if (next == Next::Line)
            emit lineReceived(text);
        else if (next == Next::Refused)
            emit lineRefused(text);
        if (next != Next::None) {
            if (!pauseAfterLine())
                return;
            continue;
        }
        if (m_atEnd) {
            if (!m_buffer.isEmpty() || m_discarding)
                qDebug() << "Remote receiver: unfinished last line ignored";
            emit inputEnded();
            return;
        }
        if (!readMore())
            return;
    }
}

// Takes the next complete line from the buffer; Refused puts the reason into text.
cRemoteReceiver::Next cRemoteReceiver::takeLine(QString &text)
{
    const qsizetype end = m_buffer.indexOf('\n', m_scanned);
    if (end < 0) {
        m_scanned = m_buffer.size();
        if (m_buffer.size() > m_maxLineLength) {
            m_discarding = true;
            m_buffer.clear();
            m_scanned = 0;
        }
        return Next::None;
    }
    const QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    if (m_buffer.capacity() > 4 * kReadChunk && m_buffer.size() < kReadChunk)
        m_buffer.squeeze(); // do not keep the room of one very long line
    m_scanned = 0;
    if (m_discarding || line.size() > m_maxLineLength) {
        m_discarding = false;
        text = QStringLiteral("Line refused: it is longer than %1 bytes.").arg(m_maxLineLength);
        return Next::Refused;
    }
    return DecodeLine(line, text, text) ? Next::Line : Next::Refused;
}

// Waits for input or the stop; false when the loop must end now.
bool cRemoteReceiver::readMore()
{
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
    const int ready = ::poll(fds, m_wakeRead >= 0 ? 2 : 1, -1);
    if (ready < 0)
        return errno == EINTR;
    if (m_stop)
        return false;
    if (fds[0].revents == 0)
        return true;
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + kReadChunk);
    const ssize_t n = ::read(m_fd, m_buffer.data() + old, kReadChunk);
    m_buffer.resize(old + qMax<ssize_t>(n, 0));
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        if (n < 0)
            qDebug() << "Remote receiver: reading failed, errno" << errno;
        m_atEnd = true;
    }
    return true;
}

// The pause after every line: at most one line per interval. False when stopped meanwhile.
bool cRemoteReceiver::pauseAfterLine()
{
    using Clock = std::chrono::steady_clock;
    const auto due = Clock::now() + std::chrono::milliseconds(kLineIntervalMs);
    for (auto now = Clock::now(); now < due && !m_stop; now = Clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        pollfd wakeFd{m_wakeRead, POLLIN, 0};
        ::poll(&wakeFd, m_wakeRead >= 0 ? 1 : 0, int(left));
    }
    return !m_stop;
}
