/*
 * Writes a result file in one go, chaining the steps through ok so that the first failure skips
 * the later writes and ends in one message box.
 */
#include "app/cTextExport.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>

bool cTextExport::Write(QWidget *parent, const QString &path, const QByteArray &data)
{
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // A short write counts as a failure too.
    ok = ok && file.write(data) == data.size();
    ok = ok && file.flush();
    // Read before close, which clears the error text.
    const QString reason = file.errorString();
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok)
        ReportFailure(parent, path, reason);
    return ok;
}

void cTextExport::ReportFailure(QWidget *parent, const QString &path, const QString &reason)
{
    QMessageBox::warning(
        parent, QCoreApplication::translate("cTextExport", "Unable to write file"),
        QCoreApplication::translate("cTextExport", "%1 was not written:\n%2").arg(path, reason));
}
