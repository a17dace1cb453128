#pragma once
// A model run without a display: loads the model file, runs it as the Run action does and
// prints the figures the results window shows, then the print buffers. Message boxes that
// come up meanwhile are answered at once and their texts go to the error stream, so nothing
// waits for a person. User-interface thread; the window is never shown.
#include <QString>

class QTextStream;
class tfApp;

class cHeadlessRun
{
public:
    // 0 after a completed run; 1 when the model could not be loaded or the run failed; 3 when
    // the run reached one of the window's run limits; 128 plus the signal's number when
    // SIGTERM or SIGINT ended it.
    static int Run(tfApp &window, const QString &path, QTextStream &out, QTextStream &err);
};
