#pragma once
// A model's whole editing state as text, for undo and redo: the model file's records, and
// beside them what a file leaves out but an undo must give back exactly (the creation serials,
// the order the resource types were made in, links not yet complete, where link items sit).
// The extra records never reach a file. User-interface thread only.
#include "modelfile/cModelFile.h"

#include <QString>

struct tModelState
{
    QString file;   // the model file's text
    QString extras; // records of our own, read only by restoreModelState
    bool operator==(const tModelState &) const = default;
};

tModelState takeModelState(const tModelFileContext &context);
// Rebuilds the state in a cleared model. A record the language refuses is skipped.
void restoreModelState(const tModelState &state, const tModelFileContext &context);
