/*
 * Owns both ends of an operating system pipe and closes them on destruction, so tests can lend the
 * raw descriptors to a receiver or channel. Either end can be closed early to imitate a controller
 * that goes away.
 */
#pragma once
// A pipe for feeding the receiver or reading the channel's replies in tests.
#include <QByteArray>

#include <fcntl.h>
#include <unistd.h>

class cPipe
{
public:
    cPipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            readEnd = fds[0];
            writeEnd = fds[1];
        }
    }
    ~cPipe()
    {
        closeRead();
        closeWrite();
    }
    cPipe(const cPipe &) = delete;
    cPipe &operator=(const cPipe &) = delete;

    bool write(const QByteArray &bytes)
    {
        // One write call may take only part of the bytes, so the loop goes on from there. It
        // blocks while the pipe is full.
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(writeEnd, bytes.constData() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    // Whatever can be read now, without waiting.
    QByteArray readAvailable()
    {
        QByteArray bytes;
        // The saved flags are restored below, so later reads block again as before.
        const int flags = ::fcntl(readEnd, F_GETFL);
        ::fcntl(readEnd, F_SETFL, flags | O_NONBLOCK);
        char chunk[4096];
        for (ssize_t n; (n = ::read(readEnd, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, n);
        ::fcntl(readEnd, F_SETFL, flags);
        return bytes;
    }
    void closeRead()
    {
        if (readEnd >= 0)
            ::close(readEnd);
        // The -1 makes a second close, such as the destructor's, do nothing.
        readEnd = -1;
    }
    void closeWrite()
    {
        if (writeEnd >= 0)
            ::close(writeEnd);
        writeEnd = -1;
    }

    int readEnd = -1;
    int writeEnd = -1;
};
