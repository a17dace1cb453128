#include "modelfile/cReplacingFile.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
} // namespace

cReplacingFile::cReplacingFile(const QString &path) : m_path(path), m_new(path + ".new") {}

cReplacingFile::~cReplacingFile()
{
    if (m_new.isOpen())
        Discard();
}

bool cReplacingFile::Open()
{
    if (m_new.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    m_error = m_new.errorString();
    return false;
}

bool cReplacingFile::Commit(const QByteArray &text)
{
    if (!m_new.isOpen()) {
        m_error = QCoreApplication::translate("cReplacingFile", "The file is not open.");
        return false;
    }
    if (!WriteAndSync(text) || !ReplaceTarget()) {
        Discard();
        return false;
    }
    return true;
}

bool cReplacingFile::WriteAndSync(const QByteArray &text)
{
    // A write cut short (a disk that runs full) reports no error: writing the rest again
    // fails with the system's reason, which the user then reads instead of "Unknown error".
    for (qint64 done = 0; done < text.size();) {
        const qint64 n = m_new.write(text.constData() + done, text.size() - done);
        if (n <= 0) {
            m_error = m_new.errorString();
            return false;
        }
        done += n;
    }
    if (!m_new.flush()) {
        m_error = m_new.errorString();
        return false;
    }
    // A rename of data still in the page cache could leave an empty file after a crash.
    if (::fsync(m_new.handle()) != 0) {
        m_error = systemError(errno);
        return false;
    }
    m_new.close();
    if (m_new.error() != QFileDevice::NoError) {
        m_error = m_new.errorString();
        return false;
    }
    return true;
}

bool cReplacingFile::ReplaceTarget()
{
    // rename() replaces the old file in one step, so there is never a moment without it.
    const QByteArray from = QFile::encodeName(m_new.fileName());
    const QByteArray to = QFile::encodeName(m_path);
    if (std::rename(from.constData(), to.constData()) != 0) {
        m_error = systemError(errno);
        return false;
    }
    return true;
}

void cReplacingFile::Discard()
{
    m_new.close();
    m_new.remove();
}
