#pragma once
// Copy and paste in the model file's own record format: the copied nodes with the links
// between them, their expressions and positions, and the types they hold. User-interface
// thread only.
#include "modelfile/cModelFile.h"

#include <QPointF>
#include <QString>

#include <string>
#include <vector>

class cNetworkElement;

namespace modelClipboard {

// The clipboard's own format; the same text goes on the clipboard as plain text as well.
inline constexpr const char *MimeType = "application/x-tallyflow-records";

// The records of the nodes among the elements and of every complete link drawn between two
// of them (selected or not); empty when no node is among them.
QString copyRecords(const tModelFileContext &context,
                    const std::vector<cNetworkElement *> &elements);
// Adds the records to the model with the nodes moved by offset. An element whose name is
// taken gets a default name, as when a model file names it twice, and the records after it
// follow it there; a type that exists already is kept as it is. Records the language
// refuses are skipped. Returns the names of the new elements.
std::vector<std::string> pasteRecords(const QString &text, const tModelFileContext &context,
                                      QPointF offset);

} // namespace modelClipboard
