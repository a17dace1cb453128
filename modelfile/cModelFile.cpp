#include "modelfile/cModelFile.h"

#include "engine/cException.h"
#include "modelfile/cModelFileReader.h"
#include "modelfile/cModelFileWriter.h"
#include "modelfile/cReplacingFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextStream>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void report(const cModelFileContext &context, const char *title, const QString &error)
{
    if (context.quietError) {
        *context.quietError =
            QCoreApplication::translate("cModelFile", title) + QStringLiteral(": ") + error;
        return;
    }
    QMessageBox::information(context.messageParent,
                             QCoreApplication::translate("cModelFile", title), error);
}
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

bool readModelFile(const QString &path, const cModelFileContext &context,
                   std::vector<tBadLine> *badLines)
{
    QFile file;
    QString error;
    if (!openModelFile(path, file, error)) {
        report(context, "Unable to open file", error);
        return false;
    }
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    cModelFileReader reader(context);
    if (!reader.Read(stream))
        return false;
    // A file that is no model (a text file of another kind, a special file that reads as
    // nothing) is said to be one instead of opening as an empty model without a word.
    if (reader.Records() == 0) {
        report(context, "Unable to open file",
               QCoreApplication::translate("cModelFile", "%1 holds no model records.")
                   .arg(QFileInfo(path).fileName()));
        return false;
    }
    if (badLines)
        *badLines = reader.BadLines();
    return true;
}

void readModelText(QString text, const cModelFileContext &context)
{
    QTextStream stream(&text, QIODevice::ReadOnly);
    cModelFileReader(context).Read(stream);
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

bool writeModelFile(const QString &path, const cModelFileContext &context)
{
    cReplacingFile file(path);
    if (!file.Open()) {
        report(context, "Unable to open file", file.ErrorString());
        return false;
    }
    const QString text = cModelFileWriter(context).Text();
    if (!file.Commit(text.toUtf8())) {
        report(context, "Unable to write file", file.ErrorString());
        return false;
    }
    return true;
}
