#pragma once
// Writing of the user's result files (results CSV, print buffers) from the results and print
// buffer windows. A file that cannot be written is reported in a message box, so a failed export
// never looks like a saved one. User-interface thread only.
#include <QByteArray>
#include <QString>

class QWidget;

class cTextExport
{
public:
    // Creates or truncates path and writes data whole; false (after the box) on any failure.
    static bool Write(QWidget *parent, const QString &path, const QByteArray &data);
    // The warning box of a failed export: the path and the reason.
    static void ReportFailure(QWidget *parent, const QString &path, const QString &reason);
};
