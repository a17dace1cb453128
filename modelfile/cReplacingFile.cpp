#include "modelfile/cReplacingFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A path that is a symbolic link (perhaps to a file not yet there) is saved to what it names.
QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// The mode a new file gets from the process's umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
} // namespace

cReplacingFile::cReplacingFile(const QString &path)
    : m_target(resolvedTarget(path))
{ }

cReplacingFile::~cReplacingFile()
{
    Discard();
}

bool cReplacingFile::Fail(int code)
{
    m_error = qt_error_string(code);
    Discard();
    return false;
}

bool cReplacingFile::Open()
{
    // mkstemp creates the name with O_CREAT|O_EXCL: a link or a file planted there is never
    // followed or reused, and two saves never share a temporary file.
    QByteArray name = QFile::encodeName(m_target) + ".new-XXXXXX";
    m_fd = ::mkstemp(name.data());
    if (m_fd < 0)
        return Fail(errno);
    m_temporary = name;
    struct stat old
    { };
    const bool exists = ::stat(QFile::encodeName(m_target).constData(), &old) == 0;
    const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode();
    if (::fchmod(m_fd, mode) != 0)
        return Fail(errno);
    // As far as the user may: the superuser keeps the owner, others keep the group if theirs.
    if (exists && ::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
        // the file stays the saver's
    }
    return true;
}

bool cReplacingFile::Commit(const QByteArray &text)
{
    if (m_fd < 0) {
        if (m_error.isEmpty())
            m_error = QCoreApplication::translate("cReplacingFile", "The file is not open.");
        return false;
    }
    return Write(text) && SyncAndClose() && ReplaceTarget();
}

// Unbuffered, so that a write the disk cuts short is seen with the system's reason.
bool cReplacingFile::Write(const QByteArray &text)
{
    for (qint64 done = 0; done < text.size();) {
        const ssize_t n = ::write(m_fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(errno);
        if (n == 0)
            return Fail(ENOSPC);
        done += n;
    }
    return true;
}

// A rename of data still in the page cache could leave an empty file after a crash.
bool cReplacingFile::SyncAndClose()
{
    if (::fsync(m_fd) != 0)
        return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    return true;
}

// rename() replaces the old file in one step, so there is never a moment without it.
bool cReplacingFile::ReplaceTarget()
{
    if (std::rename(m_temporary.constData(), QFile::encodeName(m_target).constData()) != 0)
        return Fail(errno);
    m_temporary.clear();
    return true;
}

void cReplacingFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}
