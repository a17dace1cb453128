// The program as a process: an unusable TMPDIR, SIGTERM and SIGINT in every mode, and the
// batch limits. Each case runs the program with a temporary folder of its own, so that what
// it leaves behind can be seen.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// A truck that cycles for ever: no end condition, and always something to start.
const char *const EndlessModel = "GENTYPE Default;\nGENTYPE Truck;\nCOMBI Cycle;\n"
                                 "QUEUE Wait Truck;\nDRAWLINK Take Wait Cycle;\n"
                                 "RELEASELINK Back Cycle Wait;\nDURATION Cycle 1;\n"
                                 "MKINITIALCONTENT Wait 1;\n";

// A helper that returns a value cannot use QVERIFY, so a failed open or write ends the whole test
// program through qFatal. The file is closed when the function returns, so a program started
// afterwards reads the full text.
QString writeModel(const QTemporaryDir &dir, const char *name, const char *text)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// An empty list means that the program left nothing behind. The tests look only for names that
// start with tallyflow-, so any other entry in the folder does not count.
QStringList privateFolders(const QString &tmpdir)
{
    return QDir(tmpdir).entryList({QStringLiteral("tallyflow-*")}, QDir::Dirs | QDir::Hidden);
}

// The program's environment: no display (headless) unless a platform is given.
QProcessEnvironment environment(const QTemporaryDir &home, const QString &tmpdir,
                                const QString &platform = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These are removed first, so that the result does not depend on the desktop the test is
    // started from. The rest of the caller's environment is kept.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(variable));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // An empty tmpdir still sets the variable, to an empty value, which is the first of the
    // unusable cases below.
    env.insert(QStringLiteral("TMPDIR"), tmpdir);
    return env;
}

} // namespace

class tst_ProgramEnds : public QObject
{
    Q_OBJECT
private slots:
    void unusableTmpdirFallsBackToTmp();
    void endSignalsRemoveThePrivateFolder_data();
    void endSignalsRemoveThePrivateFolder();
    void batchLimitsStopAnEndlessRun();
};

void tst_ProgramEnds::unusableTmpdirFallsBackToTmp()
{
    QTemporaryDir home;
    const QString plainFile = writeModel(home, "plain", "x");
    // Three kinds of unusable value: empty, a folder that does not exist, and a path that exists
    // but is a plain file, so nothing can be created under it.
    for (const QString &tmpdir : {QString(), QStringLiteral("/no/such/folder"), plainFile}) {
        QProcess program;
        program.setProcessEnvironment(environment(home, tmpdir));
        program.start(QStringLiteral(TALLYFLOW_PROGRAM),
                      {QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/earthmoving.tfnet")});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The fallback must be silent: a warning on standard error fails the case as much as a
        // wrong exit code would.
        QCOMPARE(program.readAllStandardError(), QByteArray());
        QVERIFY(program.readAllStandardOutput().startsWith("Single Simulation Results\n"));
    }
}

void tst_ProgramEnds::endSignalsRemoveThePrivateFolder_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    // Three modes by two signals make six rows. The mode text is compared again in the test, where
    // "headless run" matches neither branch and so keeps the default arguments and platform.
    for (const char *mode : {"headless run", "remote", "window"}) {
        QTest::addRow("%s SIGTERM", mode) << QString::fromLatin1(mode) << SIGTERM;
        QTest::addRow("%s SIGINT", mode) << QString::fromLatin1(mode) << SIGINT;
    }
}

void tst_ProgramEnds::endSignalsRemoveThePrivateFolder()
{
    QFETCH(QString, mode);
    QFETCH(int, signal);
    QTemporaryDir home;
    const QString tmpdir = home.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmpdir));
    const QString model = writeModel(home, "endless.tfnet", EndlessModel);
    QProcess program;
    QStringList args{model};
    QString platform;
    if (mode == QLatin1String("remote")) {
        args = QStringList{QStringLiteral("--from-python")};
    } else if (mode == QLatin1String("window")) {
        // Qt's offscreen platform needs no display, so the window mode also works on a machine
        // without one.
        platform = QStringLiteral("offscreen");
    }
    program.setProcessEnvironment(environment(home, tmpdir, platform));
    program.start(QStringLiteral(TALLYFLOW_PROGRAM), args);
    QVERIFY(program.waitForStarted());
    if (mode == QLatin1String("remote")) // a run in progress when the signal comes
        program.write(QStringLiteral("LOAD %1;\nRUNMODEL;\n").arg(model).toUtf8());
    // The folder's appearance is the sign that the program has got going. Without this wait the
    // signal could arrive before there is anything to remove, and the last check would prove
    // nothing.
    QTRY_COMPARE_WITH_TIMEOUT(privateFolders(tmpdir).size(), 1, 20000);
    QTest::qWait(500); // the model loaded and running (headless, remote) or shown (window)
    // An ended process has processId() 0, and kill() with 0 would signal the test's own process
    // group, so this check has to come before it.
    QCOMPARE(program.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(program.processId()), signal);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // ended in order, not by the signal
    // The shell's convention for an end by signal: SIGINT is 2 and gives 130, SIGTERM is 15 and
    // gives 143.
    QCOMPARE(program.exitCode(), 128 + signal);
    QCOMPARE(privateFolders(tmpdir), QStringList());
}

void tst_ProgramEnds::batchLimitsStopAnEndlessRun()
{
    QTemporaryDir home;
    const QString tmpdir = home.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmpdir));
    const QString model = writeModel(home, "endless.tfnet", EndlessModel);
    // Status 3 is a run stopped by a limit, 2 a command line that is refused. The cycle lasts 1,
    // so events fall at 1, 2, 3 and so on: the one at 1000 is still within the limit, and 1001 is
    // the first beyond it.
    const struct
    {
        QStringList options;
        int status;
        const char *error;
    } cases[] = {
        {{QStringLiteral("--time-limit"), QStringLiteral("0.5")},
         3,
         "The run was stopped: it reached its time limit of 0.5 s.\n"},
        {{QStringLiteral("--sim-time-limit=1000")},
         3,
         "The run was stopped: the next event at time 1001 lies beyond its simulated-time "
         "limit of 1000.\n"},
        {{QStringLiteral("--time-limit"), QStringLiteral("soon")},
         2,
         "TALLYFLOW: --time-limit needs a positive number, not \"soon\"\nusage: "},
        {{QStringLiteral("--sim-time-limit=-5")}, 2, "needs a positive number, not \"-5\""},
        {{QStringLiteral("--frobnicate")}, 2, "TALLYFLOW: unknown option --frobnicate\n"},
    };
    for (const auto &c : cases) {
        QProcess program;
        program.setProcessEnvironment(environment(home, tmpdir));
        program.start(QStringLiteral(TALLYFLOW_PROGRAM), QStringList(c.options) << model);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        const QByteArray err = program.readAllStandardError();
        // Checked before the exit code, so that a failing case shows what the program said.
        QVERIFY2(err.contains(c.error), err.constData());
        QCOMPARE(program.exitCode(), c.status);
        // A stopped run prints no partial results, and a refused command line prints its usage on
        // standard error.
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        QCOMPARE(privateFolders(tmpdir), QStringList());
    }
}

QTEST_MAIN(tst_ProgramEnds)
#include "tst_programends.moc"
