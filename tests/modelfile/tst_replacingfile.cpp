// Whole-or-nothing file replacement: the old file survives every failure byte for byte and no
// ".new" file is left behind.
#include "../support/cPermissionsBind.h"
#include "modelfile/cReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs cReplacingFile against real folders in the order its users need, Open first and then Commit
// with the full new content. Each failure is produced by the file system itself, at opening, at
// writing or at the final rename. After it the tests look at the target and at the ".new" path
// beside it, not just at the returned values.
const QByteArray kOld = "GENTYPE Default;\n";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The marker text keeps a file that is missing or cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void writeOld(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed when the function returns, so the bytes are on disk before the test goes
    // on.
    file.write(kOld);
}
} // namespace

class tst_ReplacingFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheFileAndLeavesNoNew();
    void fullDiskKeepsTheOldFile();
    void unopenableNewKeepsTheOldFile();
    void failedRenameRemovesTheNew();
    void readOnlyFolderKeepsTheOldFile();
};

void tst_ReplacingFile::replacesTheFileAndLeavesNoNew()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    writeOld(path);
    cReplacingFile file(path);
    QVERIFY(file.Open());
    QVERIFY(file.Commit("GENTYPE Soil;\n"));
    QCOMPARE(readAll(path), QByteArray("GENTYPE Soil;\n"));
    QVERIFY(!QFile::exists(path + ".new"));
}

void tst_ReplacingFile::fullDiskKeepsTheOldFile()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full on this system");
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    writeOld(path);
    // Every write to the ".new" file fails as on a full disk.
    QVERIFY(QFile::link("/dev/full", path + ".new"));
    cReplacingFile file(path);
    // Opening succeeds, as /dev/full can be opened for writing. The error has to come out of
    // Commit.
    QVERIFY(file.Open());
    QVERIFY(!file.Commit(QByteArray(100000, 'x')));
    QVERIFY(!file.ErrorString().isEmpty());
    QCOMPARE(readAll(path), kOld);
    QVERIFY(!QFileInfo::exists(path + ".new"));
}

void tst_ReplacingFile::unopenableNewKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    writeOld(path);
    // A folder already has the name of the ".new" file, so opening that file for writing fails.
    QVERIFY(QDir(dir.path()).mkdir("model.tfnet.new"));
    cReplacingFile file(path);
    QVERIFY(!file.Open());
    QVERIFY(!file.ErrorString().isEmpty());
    // Commit after a failed Open must refuse as well and leave the target alone.
    QVERIFY(!file.Commit("x"));
    QCOMPARE(readAll(path), kOld);
    QVERIFY(QFileInfo(path + ".new").isDir()); // not ours to remove
}

void tst_ReplacingFile::failedRenameRemovesTheNew()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    // The target is a folder with something in it, which a file cannot replace. Writing the ".new"
    // file works and the rename is the step that fails.
    QVERIFY(QDir(dir.path()).mkpath("model.tfnet/inside"));
    cReplacingFile file(path);
    QVERIFY(file.Open());
    QVERIFY(!file.Commit("GENTYPE Soil;\n"));
    QVERIFY(!file.ErrorString().isEmpty());
    QVERIFY(QFileInfo(path + "/inside").isDir());
    QVERIFY(!QFileInfo::exists(path + ".new"));
}

void tst_ReplacingFile::readOnlyFolderKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    writeOld(path);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool opened = false;
    {
        cPermissionsBind bind;
        if (!bind.ok())
            QSKIP("cannot make permissions bind this process");
        cReplacingFile file(path);
        // The result is kept for a check after the folder has its write right back.
        opened = file.Open();
        QVERIFY(!file.Commit("GENTYPE Soil;\n"));
    }
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    QVERIFY(!opened);
    QCOMPARE(readAll(path), kOld);
    QVERIFY(!QFile::exists(path + ".new"));
}

QTEST_MAIN(tst_ReplacingFile)
#include "tst_replacingfile.moc"
