#include "modelfile/cModelFile.h"

#include "modelfile/cModelFileReader.h"
#include "modelfile/cModelFileWriter.h"
#include "modelfile/cReplacingFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>

namespace {
void report(const cModelFileContext &context, const char *title, const QString &error)
{
    QMessageBox::information(context.messageParent,
                             QCoreApplication::translate("cModelFile", title), error);
}
} // namespace

bool readModelFile(const QString &path, const cModelFileContext &context)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report(context, "Unable to open file", file.errorString());
        return false;
    }
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    cModelFileReader reader(context);
    int lines = 0;
    while (!stream.atEnd()) {
        if (context.progress && ++lines % cModelFileContext::ProgressLines == 0
            && !context.progress())
            return false;
        const QString line = stream.readLine();
        if (!line.isEmpty())
            reader.ReadLine(line, stream);
    }
    reader.Finish();
    return true;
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
