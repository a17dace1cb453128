#include "modelfile/cModelFileRead.h"

#include "modelfile/cModelFileReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char *kOpenTitle = "Unable to open file";
} // namespace

bool openModelFile(const QString &path, QFile &file, QString &error)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer; a regular file reads
    // the same either way, and the flag goes once the kind is known.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = qt_error_string(errno);
        return false;
    }
    struct stat status
    { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = QCoreApplication::translate("cModelFile", "%1 is not a regular file.")
                    .arg(QFileInfo(path).fileName());
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = file.errorString();
        return false;
    }
    return true;
}

tModelFileRead readModelFile(const QString &path, cModelBuilder &builder,
                             const std::function<bool()> &progress)
{
    tModelFileRead result;
    QFile file;
    if (!openModelFile(path, file, result.error)) {
        result.title = kOpenTitle;
        return result;
    }
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    cModelFileReader reader(builder, progress);
    if (!reader.Read(stream))
        return result;
    // A file that is no model (a text file of another kind, a special file that reads as
    // nothing) is said to be one instead of opening as an empty model without a word.
    if (reader.Records() == 0) {
        result.title = kOpenTitle;
        result.error = QCoreApplication::translate("cModelFile", "%1 holds no model records.")
                           .arg(QFileInfo(path).fileName());
        return result;
    }
    result.read = true;
    result.badLines = reader.BadLines();
    return result;
}

QString loadReportText(const QString &path, const std::vector<tBadLine> &badLines)
{
    QString text = QCoreApplication::translate(
                       "cModelFile", "Lines of %1 that could not be loaded (the rest of the "
                                     "model is open):")
                       .arg(QFileInfo(path).fileName());
    for (const tBadLine &bad : badLines) {
        text += QLatin1Char('\n');
        text += bad.element.isEmpty()
                    ? QCoreApplication::translate("cModelFile", "Line %1: %2")
                          .arg(bad.line)
                          .arg(bad.reason)
                    : QCoreApplication::translate("cModelFile", "Line %1, %2: %3")
                          .arg(QString::number(bad.line), bad.element, bad.reason);
    }
    return text;
}
