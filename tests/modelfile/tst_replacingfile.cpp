// Whole-or-nothing file replacement: the old file survives every failure byte for byte and no
// temporary file is left behind; what is planted beside the file is never followed, the old
// file's mode stays, and a link is saved through to its target.
#include "../support/cPermissionsBind.h"
#include "modelfile/cReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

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
    file.write(kOld);
}

// What the folder holds besides the given names: a temporary file left behind.
QStringList leftovers(const QString &dir, const QStringList &expected)
{
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : expected)
        names.removeAll(name);
    return names;
}

mode_t modeOf(const QString &path)
{
    struct stat status
    { };
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}
} // namespace

class tst_ReplacingFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheFileAndLeavesNoNew();
    void shortWriteKeepsTheOldFileAndSaysWhy();
    void plantedNamesBesideTheFileAreNotFollowed();
    void keepsTheModeOfTheOldFile();
    void savesThroughALinkToItsTarget();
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
    QCOMPARE(leftovers(dir.path(), {"model.tfnet"}), QStringList());
}

// A write the system cuts short (here a file size limit, as a full disk does) fails with the
// system's reason, not "Unknown error".
void tst_ReplacingFile::shortWriteKeepsTheOldFileAndSaysWhy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    writeOld(path);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    const rlimit limited{5000, previous.rlim_max};
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
    cReplacingFile file(path);
    const bool opened = file.Open();
    const bool committed = file.Commit(QByteArray(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(opened && !committed);
    QCOMPARE(file.ErrorString(), qt_error_string(EFBIG));
    QCOMPARE(readAll(path), kOld);
    QCOMPARE(leftovers(dir.path(), {"model.tfnet"}), QStringList());
}

// A link planted at the old temporary name must not lead the save to overwrite its target, and
// a folder in the way must not stop the save; neither is ours to remove.
void tst_ReplacingFile::plantedNamesBesideTheFileAreNotFollowed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    const QString victim = dir.filePath("victim");
    writeOld(path);
    writeOld(victim);
    QVERIFY(QFile::link(victim, path + ".new"));
    QVERIFY(QDir(dir.path()).mkdir("model.tfnet.new-000000"));
    cReplacingFile file(path);
    QVERIFY(file.Open());
    QVERIFY(file.Commit("GENTYPE Soil;\n"));
    QCOMPARE(readAll(path), QByteArray("GENTYPE Soil;\n"));
    QCOMPARE(readAll(victim), kOld);
    QVERIFY(QFileInfo(path + ".new").isSymLink());
    QCOMPARE(leftovers(dir.path(),
                       {"model.tfnet", "victim", "model.tfnet.new", "model.tfnet.new-000000"}),
             QStringList());
}

void tst_ReplacingFile::keepsTheModeOfTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        writeOld(path);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
        cReplacingFile file(path);
        QVERIFY(file.Open());
        QVERIFY(file.Commit("GENTYPE Soil;\n"));
        QCOMPARE(modeOf(path), mode);
    }
    // A new file gets the mode any new file of the user gets.
    const mode_t mask = ::umask(022);
    const QString fresh = dir.filePath("fresh.tfnet");
    cReplacingFile file(fresh);
    QVERIFY(file.Open() && file.Commit("x"));
    ::umask(mask);
    QCOMPARE(modeOf(fresh), mode_t(0644));
}

void tst_ReplacingFile::savesThroughALinkToItsTarget()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("models"));
    const QString target = dir.filePath("models/real.tfnet");
    const QString link = dir.filePath("model.tfnet");
    writeOld(target);
    QVERIFY(QFile::link(target, link));
    cReplacingFile file(link);
    QCOMPARE(file.Target(), target);
    QVERIFY(file.Open());
    QVERIFY(file.Commit("GENTYPE Soil;\n"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(target), QByteArray("GENTYPE Soil;\n"));
    QCOMPARE(leftovers(dir.filePath("models"), {"real.tfnet"}), QStringList());
}

void tst_ReplacingFile::failedRenameRemovesTheNew()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    QVERIFY(QDir(dir.path()).mkpath("model.tfnet/inside"));
    cReplacingFile file(path);
    QVERIFY(file.Open());
    QVERIFY(!file.Commit("GENTYPE Soil;\n"));
    QVERIFY(!file.ErrorString().isEmpty());
    QVERIFY(QFileInfo(path + "/inside").isDir());
    QCOMPARE(leftovers(dir.path(), {"model.tfnet"}), QStringList());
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
        opened = file.Open();
        QVERIFY(!file.Commit("GENTYPE Soil;\n"));
    }
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!opened);
    QCOMPARE(readAll(path), kOld);
    QCOMPARE(leftovers(dir.path(), {"model.tfnet"}), QStringList());
}

QTEST_MAIN(tst_ReplacingFile)
#include "tst_replacingfile.moc"
