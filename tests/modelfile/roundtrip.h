#pragma once
// The round trip that the model file fuzzer and its regression replays check: a file read into
// a fresh model and saved; the saved file read and saved again must give the same lines. Only
// the serial counter may grow: reading gives elements default names first, and where such a
// name is taken (a file with a name twice) further serials are used.
#include "../support/cModalCatcher.h"
#include "fixture_model.h"

#include "engine/cException.h"

// Reads into a fresh model and saves; false when the reading ended at a refused expression or
// the save failed. Message boxes ("Incomplete links will not be written to file.") are closed.
inline bool readAndSave(const QString &path, const QString &savedPath)
{
    cModel model;
    cModalCatcher boxes;
    try {
        if (!model.read(path))
            return false;
    } catch (const cException &) {
        return false;
    }
    return model.write(savedPath);
}

// The saved lines without the serial counter's value.
inline QByteArray withoutCounter(QByteArray text)
{
    const qsizetype at = text.lastIndexOf("\nRANKCOUNT ");
    return at < 0 ? text : text.left(at);
}
