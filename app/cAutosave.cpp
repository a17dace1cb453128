#include "app/cAutosave.h"

#include "modelfile/cReplacingFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString CopySuffix = QStringLiteral(".tfnet");
const QString OriginSuffix = QStringLiteral(".origin");
const QString LockSuffix = QStringLiteral(".lock");
constexpr qint64 MaxOriginBytes = 64 * 1024;

// The process id keeps programs apart, the time and the count the windows of one program and
// a later program that is given the same process id.
QString newId()
{
    static int windows = 0;
    return QStringLiteral("%1-%2-%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QString::number(QDateTime::currentMSecsSinceEpoch(), 36))
        .arg(++windows);
}

bool isIdChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || c == u'-';
}

QString validId(const QString &id)
{
    return !id.isEmpty() && std::all_of(id.begin(), id.end(), isIdChar) ? id : QString();
}

// The id of a copy "<model>~<id>.tfnet", empty for a name of another form.
QString copyIdOf(const QString &fileName)
{
    if (!fileName.endsWith(CopySuffix))
        return {};
    const QString stem = fileName.left(fileName.size() - CopySuffix.size());
    const qsizetype tilde = stem.lastIndexOf(u'~');
    return tilde < 0 ? QString() : validId(stem.mid(tilde + 1));
}

// The id of a lock file "<id>.lock".
QString lockIdOf(const QString &fileName)
{
    if (!fileName.endsWith(LockSuffix))
        return {};
    return validId(fileName.left(fileName.size() - LockSuffix.size()));
}

QString originOf(const QString &copyPath)
{
    return copyPath.left(copyPath.size() - CopySuffix.size()) + OriginSuffix;
}

QString readOrigin(const QString &copyPath)
{
    QFile file(originOf(copyPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(MaxOriginBytes)).trimmed();
}

bool writeWhole(const QString &path, const QByteArray &text, QString &error)
{
    cReplacingFile file(path);
    if (file.Open() && file.Commit(text))
        return true;
    error = file.ErrorString();
    return false;
}

void removeFile(const QString &path)
{
    ::unlink(QFile::encodeName(path).constData());
}
} // namespace

cAutosave::cAutosave(QString folder)
    : m_folder(std::move(folder))
    , m_id(newId())
{ }

cAutosave::~cAutosave()
{
    if (m_lockFd < 0)
        return;
    removeFile(m_folder + u'/' + m_id + LockSuffix);
    ::close(m_lockFd);
}

QString cAutosave::folderBeside(const QString &settingsPath)
{
    return QFileInfo(settingsPath).absolutePath() + QStringLiteral("/recovery");
}

// The lock file is locked under a passing name and only then given its own, so that no other
// program ever sees it unlocked while this one runs. Not inherited by child processes, which
// would otherwise keep a crashed program's copy looking alive.
bool cAutosave::takeLock(QString &error)
{
    if (m_lockFd >= 0)
        return true;
    if (!QDir().mkpath(m_folder)) {
        error =
            QCoreApplication::translate("cAutosave", "The folder %1 cannot be made.").arg(m_folder);
        return false;
    }
    ::chmod(QFile::encodeName(m_folder).constData(), 0700); // the copies are the user's work
    QByteArray name = QFile::encodeName(m_folder + u'/' + m_id + LockSuffix) + "-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = qt_error_string(errno);
        return false;
    }
    const QByteArray lockName = QFile::encodeName(m_folder + u'/' + m_id + LockSuffix);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(name.constData(), lockName.constData())) {
        error = qt_error_string(errno);
        ::unlink(name.constData());
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

bool cAutosave::isRunning(const QString &id) const
{
    const QByteArray path = QFile::encodeName(m_folder + u'/' + id + LockSuffix);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also releases the lock just taken
    return held;
}

bool cAutosave::write(
    const QString &modelPath, const QByteArray &text,
    const std::function<bool(const QString &, const QByteArray &, QString &)> &writeModel,
    QString &error)
{
    if (!takeLock(error))
        return false;
    QString name = modelPath.isEmpty() ? QString() : QFileInfo(modelPath).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    const QString copy = m_folder + u'/' + name + u'~' + m_id + CopySuffix;
    // Unchanged since the last copy: rewriting it at every interval would only wear the disk.
    if (copy == m_copyPath && text == m_copyText && QFileInfo::exists(copy))
        return true;
    const QString origin =
        modelPath.isEmpty() ? QString() : QFileInfo(modelPath).absoluteFilePath();
    QDir().mkpath(m_folder); // the user may have cleared the folder since
    if (!writeWhole(originOf(copy), origin.toUtf8() + '\n', error) ||
        !writeModel(copy, text, error)) {
        if (copy != m_copyPath) // no path file without its copy
            removeFile(originOf(copy));
        return false;
    }
    if (!m_copyPath.isEmpty() && m_copyPath != copy)
        remove();
    m_copyPath = copy;
    m_copyText = text;
    return true;
}

void cAutosave::remove()
{
    if (m_copyPath.isEmpty())
        return;
    removeFile(m_copyPath);
    removeFile(originOf(m_copyPath));
    m_copyPath.clear();
    m_copyText.clear();
}

std::vector<tRecoveryCopy> cAutosave::leftCopies()
{
    std::vector<tRecoveryCopy> copies;
    const QDir dir(m_folder);
    for (const QFileInfo &info :
         dir.entryInfoList({u'*' + CopySuffix}, QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString id = copyIdOf(info.fileName());
        if (id.isEmpty() || id == m_id || isRunning(id))
            continue;
        tRecoveryCopy copy{info.absoluteFilePath(), readOrigin(info.absoluteFilePath()),
                           info.lastModified()};
        const QFileInfo model(copy.modelPath);
        // The model was saved after the copy was made: the file holds the later work.
        if (!copy.modelPath.isEmpty() && model.exists() && model.lastModified() >= copy.written) {
            discard(copy);
            continue;
        }
        copies.push_back(std::move(copy));
    }
    std::stable_sort(
        copies.begin(), copies.end(),
        [](const tRecoveryCopy &a, const tRecoveryCopy &b) { return a.written > b.written; });
    for (const QFileInfo &info : dir.entryInfoList({u'*' + LockSuffix}, QDir::Files))
        if (const QString id = lockIdOf(info.fileName()); !id.isEmpty() && id != m_id)
            removeLeftLock(id);
    return copies;
}

void cAutosave::discard(const tRecoveryCopy &copy)
{
    removeFile(copy.copyPath);
    removeFile(originOf(copy.copyPath));
    removeLeftLock(copyIdOf(QFileInfo(copy.copyPath).fileName()));
}

// A program that ended without its clean exit leaves its lock file; it goes with its last copy.
void cAutosave::removeLeftLock(const QString &id)
{
    if (id.isEmpty() || isRunning(id))
        return;
    const QDir dir(m_folder);
    if (!dir.entryList({QStringLiteral("*~") + id + CopySuffix}, QDir::Files).isEmpty())
        return;
    removeFile(m_folder + u'/' + id + LockSuffix);
}
