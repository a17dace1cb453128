#pragma once
// The ".tfnet" model file operations of the main window. Both work on the live model: the
// editor items are the model elements, so reading creates items and writing takes several
// values from the items' property fields. User-interface thread only.
#include "modelfile/cModelFileRead.h"

#include <QString>

#include <functional>
#include <vector>

class cDialogRes;
class cNetwork;
class QGraphicsScene;
class QTextEdit;
class QWidget;

// What the operations use of the main window; nothing here is owned.
struct tModelFileContext
{
    cNetwork &network;
    cDialogRes &resDialog;
    QGraphicsScene &scene;
    QTextEdit &codeEditor;
    // Applies the code editor's text as closing the code dialog does.
    std::function<void()> applyCode;
    // Parent of the message boxes.
    QWidget *messageParent = nullptr;
    // When set, the reasons of a failed read go here instead of into a message box.
    QString *quietError = nullptr;
    // Called every 1000 lines of a long file; false cancels the load.
    std::function<bool()> progress;
};

// Adds the file's model to the (cleared) model. False, after a message box, when the file
// cannot be opened, is not a regular file or holds no model records, and without one when
// progress canceled it. A bad line is skipped and noted in badLines (when given); the rest of
// the file loads.
bool readModelFile(const QString &path, const tModelFileContext &context,
                   std::vector<tBadLine> *badLines = nullptr);
// Adds the records of a text in the file's format to the model, as readModelFile does; a
// record whose expression the language refuses is skipped (and its text marked).
void readModelText(QString text, const tModelFileContext &context);
// Writes the model to path + ".new" and replaces path with it once it is complete and on
// disk. False, after a message box, when any step fails; the old file is then untouched.
bool writeModelFile(const QString &path, const tModelFileContext &context);
