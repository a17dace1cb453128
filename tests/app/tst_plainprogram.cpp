// tallyflow runs the plain form (no display, one model file that loads clean, no MULTISIM)
// itself, linked with no Qt library, and hands every other case to tallyflow-batch before it
// prints anything: either way a user sees what tallyflow-batch alone would print and return.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <elf.h>
#include <sys/stat.h>

#include <cstring>

namespace {

// Starts the program under test and the tallyflow-batch that lies in the same folder with equal
// arguments and environment, and requires equal exit status, exit code, output and error text.
// initTestCase first fills a temporary folder with altered copies of examples and other odd
// inputs, and the data rows then name paths in it, so it has to run before them. A separate test
// starts nothing: it parses the two executables as ELF files and looks at the libraries they ask
// the loader for.
const QString kProgram = QStringLiteral(TALLYFLOW_PROGRAM);

QString batchProgram()
{
    return QFileInfo(kProgram).dir().filePath(QStringLiteral("tallyflow-batch"));
}

// The initial values stand for a failed run: a program that cannot be started or does not end in
// time leaves exit code -1 and CrashExit, which the check for NormalExit then catches.
struct tOutcome
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
};

tOutcome runHeadless(const QString &program, const QStringList &args, const QString &tmpdir,
                     const QString &runtimeDir)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the child finds neither a display nor a chosen Qt platform from the
    // surroundings, so the result does not depend on the desktop the tests run in.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("TMPDIR"), tmpdir);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir); // the window program's
    process.setProcessEnvironment(env);
    process.start(program, args);
    tOutcome outcome;
    // False after two minutes, or when the program could not be started. The process is then
    // killed and waited for, so that none is still running when the QProcess is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    outcome.exitCode = process.exitCode();
    outcome.status = process.exitStatus();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // These macros return from this helper only. Qt Test records the failure, but the calling
    // function goes on with its next line.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray exampleBytes(const char *name)
{
    QFile file(QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The libraries an ELF file needs (its DT_NEEDED entries).
QStringList neededLibraries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    const QByteArray image = file.readAll();
    const char *data = image.constData();
    // The size is checked first so that neither the magic bytes nor the header are read past the
    // end. The error texts begin with '<', by which needsNoQtLibrary tells them from library
    // names.
    if (image.size() < qsizetype(sizeof(Elf64_Ehdr)) || std::memcmp(data, ELFMAG, SELFMAG) != 0)
        return {QStringLiteral("<no ELF file>")};
    Elf64_Ehdr header;
    // Copied out instead of cast, because bytes in a QByteArray need not be aligned for the
    // structure; the section headers and entries below are handled the same way.
    std::memcpy(&header, data, sizeof header);
    QStringList needed;
    for (int s = 0; s < header.e_shnum; ++s) {
        Elf64_Shdr section;
        std::memcpy(&section, data + header.e_shoff + std::size_t(s) * header.e_shentsize,
                    sizeof section);
        if (section.sh_type != SHT_DYNAMIC)
            continue;
        Elf64_Shdr strings;
        // For a dynamic section sh_link is the index of the section holding its strings, so the
        // names are looked up there.
        std::memcpy(&strings,
                    data + header.e_shoff + std::size_t(section.sh_link) * header.e_shentsize,
                    sizeof strings);
        for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= section.sh_size;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, data + section.sh_offset + at, sizeof entry);
            // Here d_val is no address but an offset into that string table, where the name ends
            // with a zero byte.
            if (entry.d_tag == DT_NEEDED)
                needed << QString::fromLatin1(data + strings.sh_offset + entry.d_un.d_val);
        }
    }
    return needed;
}

} // namespace

class tst_PlainProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saysWhatTheBatchProgramSays_data();
    void saysWhatTheBatchProgramSays();
    void needsNoQtLibrary();

private:
    // A member, so that the paths put into the data rows stay valid until the last row has run;
    // the folder goes when the test object is destroyed.
    QTemporaryDir m_dir;
};

void tst_PlainProgram::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Only the owner gets access, since XDG_RUNTIME_DIR is meant to be a folder with mode 0700 and
    // Qt warns about other permissions, which would add to the error text.
    for (const char *folder : {"tmp", "runtime"})
        QVERIFY(QDir(m_dir.path())
                    .mkdir(QString::fromLatin1(folder),
                           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A line the reader refuses, a run that fails, and printed text that is no valid UTF-8
    // (it reads as U+FFFD).
    writeFile(m_dir.filePath(QStringLiteral("bad_line.tfnet")),
              exampleBytes("earthmoving.tfnet") + "WHATEVER x;\n");
    QByteArray odd = exampleBytes("concrete_pour.tfnet");
    // Every line end becomes CR LF, and the UTF-8 byte order mark goes in front, as some editors
    // on Windows save text.
    odd.replace("\n", "\r\n");
    writeFile(m_dir.filePath(QStringLiteral("crlf_bom.tfnet")), "\xEF\xBB\xBF" + odd);
    writeFile(m_dir.filePath(QStringLiteral("no_model.tfnet")), "just some text\n");
    // Two opening brackets without closing ones make the Load duration an expression that cannot
    // be parsed.
    writeFile(m_dir.filePath(QStringLiteral("refused.tfnet")),
              exampleBytes("earthmoving.tfnet").replace("DURATION Load ", "DURATION Load (("));
    writeFile(m_dir.filePath(QStringLiteral("run_fails.tfnet")),
              exampleBytes("earthmoving.tfnet")
                  .replace("DURATION Load Uniform(3,5);", "DURATION Load 0-5;"));
    writeFile(m_dir.filePath(QStringLiteral("odd_bytes.tfnet")),
              exampleBytes("concrete_pour.tfnet")
                  .replace("\"%f slab", "\"%f sl\xFF"
                                        "ab \xE2\x82"));
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // does. A program that simply opened this path would hang until the time limit of runHeadless.
    QVERIFY(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("fifo.tfnet"))).constData(),
                     0600) == 0);
}

void tst_PlainProgram::saysWhatTheBatchProgramSays_data()
{
    QTest::addColumn<QStringList>("args");
    // Every example (excavation_runs holds MULTISIM).
    const QDir examples(QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples"));
    for (const QString &name : examples.entryList({QStringLiteral("*.tfnet")}, QDir::Files))
        QTest::newRow(qPrintable(name)) << QStringList{examples.filePath(name)};
    // All but missing.tfnet are made in initTestCase; that one is left out so that the row names a
    // path that does not exist.
    for (const char *name : {"bad_line.tfnet", "crlf_bom.tfnet", "no_model.tfnet", "refused.tfnet",
                             "fifo.tfnet", "missing.tfnet"})
        QTest::newRow(name) << QStringList{m_dir.filePath(QString::fromLatin1(name))};
    QTest::newRow("a folder") << QStringList{m_dir.path()};
    QTest::newRow("no argument") << QStringList{};
    // Passes one argument of length zero, unlike the row before, which passes none.
    QTest::newRow("empty argument") << QStringList{QString()};
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--no-such-option")};
    QTest::newRow("run limit") << QStringList{
        QStringLiteral("--sim-time-limit"), QStringLiteral("50"),
        QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/earthmoving.tfnet")};
    QTest::newRow("two models") << QStringList{
        QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/earthmoving.tfnet"),
        QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/concrete_pour.tfnet")};
}

void tst_PlainProgram::saysWhatTheBatchProgramSays()
{
    QFETCH(QStringList, args);
    // Both programs and all rows share this folder, so something left behind by one run also fails
    // the rows after it.
    const QString tmpdir = m_dir.filePath(QStringLiteral("tmp"));
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    const tOutcome plain = runHeadless(kProgram, args, tmpdir, runtime);
    const tOutcome batch = runHeadless(batchProgram(), args, tmpdir, runtime);
    // Needed besides the comparison with the batch program: if both crashed or ran out of time,
    // their outcomes would be equal.
    QCOMPARE(plain.status, QProcess::NormalExit);
    QCOMPARE(plain.status, batch.status);
    QCOMPARE(plain.exitCode, batch.exitCode);
    QCOMPARE(plain.err, batch.err);
    QCOMPARE(plain.out, batch.out);
    // Both leave no private folder behind.
    QCOMPARE(QDir(tmpdir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void tst_PlainProgram::needsNoQtLibrary()
{
    const QStringList plain = neededLibraries(kProgram);
    // An empty list or an error text would pass the loop below without a single library having
    // been checked.
    QVERIFY2(!plain.isEmpty() && !plain.first().startsWith('<'), qPrintable(plain.join(' ')));
    for (const QString &library : plain)
        QVERIFY2(!library.startsWith(QLatin1String("libQt")), qPrintable(library));
    // The check sees Qt where it is.
    QVERIFY(neededLibraries(batchProgram()).contains(QStringLiteral("libQt6Core.so.6")));
}

// Makes a QCoreApplication only, which is enough for QProcess, so the test itself needs no
// display.
QTEST_GUILESS_MAIN(tst_PlainProgram)
#include "tst_plainprogram.moc"
