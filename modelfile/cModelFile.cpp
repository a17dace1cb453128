/*
 * Connects the live model of the main window with the record reader and writer, and turns their
 * failures into messages. Reading goes through an editor builder made from the context, by which
 * the reader adds each record; writing builds the whole text first and then commits it through a
 * replacing file.
 */
#include "modelfile/cModelFile.h"

#include "engine/cException.h"
#include "modelfile/cEditorModelBuilder.h"
#include "modelfile/cModelFileLines.h"
#include "modelfile/cModelFileReader.h"
#include "modelfile/cModelFileWriter.h"
#include "modelfile/cReplacingFile.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <utility>

namespace {
void report(const tModelFileContext &context, const char *title, const QString &error)
{
    // A set quietError takes the failures of writing as well as of reading, and each one
    // overwrites the last.
    if (context.quietError) {
        *context.quietError =
            QCoreApplication::translate("cModelFile", title) + QStringLiteral(": ") + error;
        return;
    }
    QMessageBox::information(context.messageParent,
                             QCoreApplication::translate("cModelFile", title), error);
}
} // namespace

bool readModelFile(const QString &path, const tModelFileContext &context,
                   std::vector<tBadLine> *badLines)
{
    cEditorModelBuilder builder(context);
    tModelFileRead read = readModelFile(path.toStdString(), builder, context.progress);
    // A canceled read has no title, so it returns false without a message.
    if (!read.read) {
        if (read.title)
            report(context, read.title, QString::fromStdString(read.error));
        return false;
    }
    if (badLines)
        *badLines = std::move(read.badLines);
    return true;
}

// Unlike in a file, a text without any record is no failure here.
void readModelText(QString text, const tModelFileContext &context)
{
    cModelFileLines lines = cModelFileLines::FromText(text.toStdString());
    cEditorModelBuilder builder(context);
    cModelFileReader(builder, context.progress).Read(lines);
}

bool writeModelFile(const QString &path, const tModelFileContext &context)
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
