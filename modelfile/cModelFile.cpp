#include "modelfile/cModelFile.h"

#include "modelfile/cModelFileReader.h"
#include "modelfile/cModelFileWriter.h"
#include "modelfile/cReplacingFile.h"
#include "engine/cException.h"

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

namespace {
// False when the context's progress canceled the reading.
bool readStream(QTextStream &stream, const cModelFileContext &context, bool skipRefused)
{
    cModelFileReader reader(context);
    int lines = 0;
    while (!stream.atEnd()) {
        if (context.progress && ++lines % cModelFileContext::ProgressLines == 0
            && !context.progress())
            return false;
        const QString line = stream.readLine();
        if (line.isEmpty())
            continue;
        if (!skipRefused) {
            reader.ReadLine(line, stream);
            continue;
        }
        try {
            reader.ReadLine(line, stream);
        } catch (const cException &) {
            // The element keeps its previous expression, as a refused edit leaves it.
        }
    }
    reader.Finish();
    return true;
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
    return readStream(stream, context, false);
}

void readModelText(QString text, const cModelFileContext &context)
{
    QTextStream stream(&text, QIODevice::ReadOnly);
    readStream(stream, context, true);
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
