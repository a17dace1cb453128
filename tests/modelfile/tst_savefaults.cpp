// Saving under injected faults: a disk that fills up while the model is written, and a stream
// that fails in the middle of the text. Each time the old file survives byte for byte, no
// temporary file is left, the user is told in a box and the save reports failure; once the fault
// is gone the same model saves.
#include "../support/cModalCatcher.h"
#include "fixture_model.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {
const QString kExample = QStringLiteral(TALLYFLOW_MODELFILE_DATA "/worked_example.tfnet");
const QByteArray kOld = "GENTYPE Old;\n";
constexpr int kCodeLines = 5000; // about 100 KB of model code, far beyond the faults' room

// The worked example with a long model code, so that its text exceeds the room left.
void loadLargeModel(cModel &m)
{
    QVERIFY(m.read(kExample));
    QStringList code;
    for (int i = 0; i < kCodeLines; ++i)
        code << QStringLiteral("SAVEVALUE s%1 %1;").arg(i);
    m.code.setPlainText(code.join('\n'));
}

// A small tmpfs mounted over a folder while it lives; needs the right to mount (root). main
// gives the process a private mount namespace, so the mount goes with the process however
// the test ends.
class cSmallDisk
{
public:
    cSmallDisk(const QString &path, int kilobytes)
        : m_path(QFile::encodeName(path))
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            options.constData()) == 0;
    }
    ~cSmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    cSmallDisk(const cSmallDisk &) = delete;
    cSmallDisk &operator=(const cSmallDisk &) = delete;

    bool mounted() const { return m_mounted; }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

// Fills the disk at dir up to the last byte with the file "filler".
void fill(const QString &dir)
{
    QFile filler(dir + "/filler");
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) { }
    filler.write("f");
}

// While it lives, no file of this process may grow beyond the limit: a write that would is
// cut short and fails (EFBIG) instead of raising SIGXFSZ.
class cFileSizeLimit
{
public:
    explicit cFileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        const rlimit limited{bytes, m_previous.rlim_max};
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~cFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    cFileSizeLimit(const cFileSizeLimit &) = delete;
    cFileSizeLimit &operator=(const cFileSizeLimit &) = delete;

    bool ok() const { return m_ok; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_ok = false;
};

// The system's text for an error code as Qt gives it to the box.
QString systemText(int code)
{
    return qt_error_string(code);
}

// The save failed as the user sees it, and the old file is as it was.
void expectRefusedSave(cModel &m, const QString &path, const QString &reason)
{
    cModalCatcher boxes;
    QVERIFY(!m.write(path));
    QCOMPARE(boxes.titles(), QStringList("Unable to write file"));
    QCOMPARE(boxes.texts(), QStringList(reason));
    QCOMPARE(fileBytes(path), kOld);
    QCOMPARE(QDir(QFileInfo(path).path()).entryList({"*.new*"}, QDir::AllEntries | QDir::Hidden),
             QStringList());
}

// After the fault: the save succeeds and gives what a save without any fault gives.
void expectSaveAfterwards(cModel &m, const QString &path, const QString &reference)
{
    cModalCatcher boxes;
    QVERIFY(m.write(reference));
    QVERIFY(m.write(path));
    QCOMPARE(fileBytes(path), fileBytes(reference));
    QVERIFY(fileBytes(path).size() > 100000);
    QCOMPARE(boxes.count(), 0);
}
} // namespace

class tst_SaveFaults : public QObject
{
    Q_OBJECT

private slots:
    void diskFullWhileWritingKeepsTheOldFile();
    void streamFailingMidwayKeepsTheOldFile();
};

void tst_SaveFaults::diskFullWhileWritingKeepsTheOldFile()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString mountPoint = dir.filePath("disk");
    QVERIFY(QDir().mkpath(mountPoint));
    cSmallDisk disk(mountPoint, 256);
    if (!disk.mounted())
        QSKIP("cannot mount a small tmpfs here (needs root)");
    const QString path = mountPoint + "/model.tfnet";
    writeBytes(path, kOld);
    cModel m;
    loadLargeModel(m);
    // Room for part of the text: the disk runs full in the middle of the write.
    fill(mountPoint);
    QVERIFY(
        QFile::resize(mountPoint + "/filler", QFileInfo(mountPoint + "/filler").size() - 16384));
    expectRefusedSave(m, path, systemText(ENOSPC));
    // Nothing but the filler and the old file: the disk holds no trace of the failed save.
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden),
             QStringList({"filler", "model.tfnet"}));
    // A disk with no room at all fails at the first byte.
    fill(mountPoint);
    expectRefusedSave(m, path, systemText(ENOSPC));
    QVERIFY(QFile::remove(mountPoint + "/filler"));
    expectSaveAfterwards(m, path, elsewhere.filePath("reference.tfnet"));
}

void tst_SaveFaults::streamFailingMidwayKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    writeBytes(path, kOld);
    cModel m;
    loadLargeModel(m);
    {
        cFileSizeLimit limit(10000); // the text stops after 10000 bytes
        if (!limit.ok())
            QSKIP("cannot limit the file size");
        expectRefusedSave(m, path, systemText(EFBIG));
    }
    expectSaveAfterwards(m, path, dir.filePath("reference.tfnet"));
}

// QTEST_MAIN, after leaving the shared mount namespace while the process has one thread only.
int main(int argc, char *argv[])
{
    if (::unshare(CLONE_NEWNS) == 0)
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    QApplication app(argc, argv);
    tst_SaveFaults test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_savefaults.moc"
