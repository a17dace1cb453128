// The remote channel against a controller that misbehaves, with the real window and engine:
// a GET left unanswered until the user's stop action, a controller that closes its pipes in
// the middle of a run, and binary junk, NUL bytes and half lines. The program always survives
// or ends cleanly, and while it waits it sleeps: the CPU time it uses over a wall interval is
// a small part of that interval (no threshold on speed, only idle against spinning).
#include "appTestSupport.h"

#include "app/tfApp.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kIdleMs = 1500;       // the wall interval over which waiting is measured
constexpr double kIdleShare = 0.25; // a spinning wait would use all of it, or more
const QByteArray kStopped = "MESSAGE Simulation stopped. Simulation was stopped by user. \n";

// CPU seconds (user and system, every thread) of this process so far.
double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds (user and system, every thread) of a child process so far; its rusage is only
// given once it has ended, so this reads the kernel's account of it.
double cpuSecondsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name in brackets; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) /
           double(::sysconf(_SC_CLK_TCK));
}

// CPU time against wall time over one interval, of this process or of a child.
class cIdleMeter
{
public:
    explicit cIdleMeter(qint64 pid = 0)
        : m_pid(pid)
    { }
    void start()
    {
        m_cpu = cpu();
        m_wall.start();
    }
    void stop()
    {
        m_cpuUsed = cpu() - m_cpu;
        m_wallUsed = double(m_wall.nsecsElapsed()) / 1e9;
    }
    bool idle() const
    {
        return m_cpu >= 0 && m_cpuUsed >= 0 && m_wallUsed > 0 &&
               m_cpuUsed < kIdleShare * m_wallUsed;
    }
    QByteArray report() const
    {
        return QByteArray::number(m_cpuUsed) + " s CPU over " + QByteArray::number(m_wallUsed) +
               " s wall";
    }

private:
    double cpu() const { return m_pid ? cpuSecondsOf(m_pid) : cpuSeconds(); }

    qint64 m_pid = 0;
    double m_cpu = 0;
    double m_cpuUsed = 0;
    double m_wallUsed = 0;
    QElapsedTimer m_wall;
};

// While it lives, this process's standard input and output are two pipes: the test writes
// what the controller sends and reads what the program answers.
class cStandardPipes
{
public:
    cStandardPipes()
    {
        int in[2];
        int out[2];
        QVERIFY(::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0);
        m_savedIn = ::dup(STDIN_FILENO);
        m_savedOut = ::dup(STDOUT_FILENO);
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(in[0]);
        ::close(out[1]);
        m_toProgram = in[1];
        m_fromProgram = out[0];
        ::fcntl(m_fromProgram, F_SETFL, O_NONBLOCK);
    }
    ~cStandardPipes()
    {
        ::dup2(m_savedIn, STDIN_FILENO);
        ::dup2(m_savedOut, STDOUT_FILENO);
        for (int fd : {m_savedIn, m_savedOut, m_toProgram, m_fromProgram})
            ::close(fd);
    }
    cStandardPipes(const cStandardPipes &) = delete;
    cStandardPipes &operator=(const cStandardPipes &) = delete;

    void send(const QByteArray &bytes)
    {
        QVERIFY(::write(m_toProgram, bytes.data(), bytes.size()) == bytes.size());
    }
    // Everything the program has answered so far.
    const QByteArray &replies()
    {
        char chunk[4096];
        for (ssize_t n; (n = ::read(m_fromProgram, chunk, sizeof chunk)) > 0;)
            m_replies.append(chunk, n);
        return m_replies;
    }

private:
    int m_savedIn = -1;
    int m_savedOut = -1;
    int m_toProgram = -1;
    int m_fromProgram = -1;
    QByteArray m_replies;
};

// The program itself in remote mode, started beside this test program, on two pipes that
// the test holds and can really close (the controller going away).
class cChild
{
public:
    cChild()
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const QByteArray program =
            QFile::encodeName(QCoreApplication::applicationDirPath() + "/tallyflow");
        char *const argv[] = {const_cast<char *>(program.constData()),
                              const_cast<char *>("--from-python"), nullptr};
        if (::posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_toProgram = in[1];
        m_fromProgram = out[0];
    }
    ~cChild()
    {
        closePipes();
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    cChild(const cChild &) = delete;
    cChild &operator=(const cChild &) = delete;

    bool started() const { return m_pid > 0; }
    qint64 pid() const { return m_pid; }
    void send(const QByteArray &bytes)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n =
                ::write(m_toProgram, bytes.data() + done, size_t(bytes.size() - done));
            if (n <= 0)
                return;
            done += n;
        }
    }
    // Waits until the answers so far contain text.
    bool waitFor(const QByteArray &text)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_replies.contains(text) && timer.elapsed() < kPatienceMs) {
            pollfd fd{m_fromProgram, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0)
                continue;
            char chunk[65536];
            const ssize_t n = ::read(m_fromProgram, chunk, sizeof chunk);
            if (n <= 0)
                break;
            m_replies.append(chunk, n);
        }
        return m_replies.contains(text);
    }
    const QByteArray &replies() const { return m_replies; }
    // The controller goes away: both its pipe ends close.
    void closePipes()
    {
        for (int *fd : {&m_toProgram, &m_fromProgram}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }
    // True when the program ended by itself with exit code 0.
    bool endsCleanly()
    {
        QElapsedTimer timer;
        timer.start();
        int status = 0;
        while (timer.elapsed() < kPatienceMs) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            QThread::msleep(10);
        }
        return false;
    }

private:
    static constexpr int kPatienceMs = 30000;

    pid_t m_pid = -1;
    int m_toProgram = -1;
    int m_fromProgram = -1;
    bool m_ended = false;
    QByteArray m_replies;
};

// Model code whose run waits for the controller's answer to GET speed.
const QByteArray kAskingRun = "SAVEVALUE s GET(\"speed\")\nRUNMODEL;\n";
} // namespace

class tst_RemoteRobust : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initAppTests(); }
    void unansweredGetIdlesUntilTheStopAction();
    void controllerClosingPipesMidRunEndsTheProgram();
    void junkAndHalfLinesAreSurvived();
};

// The user stops the run while the model waits for an answer that never comes: the wait ends
// with the run, and until then the program sleeps.
void tst_RemoteRobust::unansweredGetIdlesUntilTheStopAction()
{
    cStandardPipes pipes;
    WindowFixture f;
    tfApp &window = *f.window;
    window.startPythonReceiver();
    cIdleMeter meter;
    QTimer controller; // the run's GET wait processes events: the test acts from timers
    // Should the stop not end the wait, this answer does, and the test fails instead of hanging.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] { pipes.send("RESPONSE_TO_GET 1\n"); });
    QObject::connect(&controller, &QTimer::timeout, [&] {
        if (!pipes.replies().endsWith("GET speed\n"))
            return;
        controller.stop();
        meter.start();
        QTimer::singleShot(kIdleMs, [&] {
            meter.stop();
            window.stopRun();
            rescue.start(10000);
        });
    });
    controller.start(10);
    pipes.send(kAskingRun);
    QTRY_VERIFY_WITH_TIMEOUT(pipes.replies().endsWith("FINISHED_RUN\n"), 60000);
    QVERIFY(rescue.isActive()); // the stop, not the answer, ended the wait
    QCOMPARE(pipes.replies(), "GET speed\n" + kStopped + "FINISHED_RUN\n");
    QVERIFY2(meter.idle(), meter.report().constData());
    // The program goes on serving its controller.
    pipes.send("GETRESULTS;\n");
    QTRY_VERIFY_WITH_TIMEOUT(pipes.replies().endsWith("RESULTS {}\n"), 30000);
}

// The controller disappears while a run waits for it, and while a long run is busy sending
// it messages: each time the program ends by itself with exit code 0. Waiting for a command
// and waiting for the answer, it uses next to no CPU.
void tst_RemoteRobust::controllerClosingPipesMidRunEndsTheProgram()
{
    {
        cChild child;
        QVERIFY(child.started());
        child.send("GETRESULTS;\n");
        QVERIFY(child.waitFor("RESULTS {}\n")); // started up and serving
        cIdleMeter waitingForCommands(child.pid());
        waitingForCommands.start();
        QThread::msleep(kIdleMs);
        waitingForCommands.stop();
        QVERIFY2(waitingForCommands.idle(), waitingForCommands.report().constData());
        child.send(kAskingRun);
        QVERIFY(child.waitFor("GET speed\n"));
        cIdleMeter waitingForAnswer(child.pid());
        waitingForAnswer.start();
        QThread::msleep(kIdleMs);
        waitingForAnswer.stop();
        QVERIFY2(waitingForAnswer.idle(), waitingForAnswer.report().constData());
        child.closePipes();
        QVERIFY(child.endsCleanly());
    }
    {
        cChild child;
        QVERIFY(child.started());
        child.send("LOAD " TALLYFLOW_SOURCE_DIR "/examples/earthmoving.tfnet\n"
                   "MULTISIM 1000000;\nAFTERTIMEADVANCE POST tick;\nRUNMODEL;\n");
        QVERIFY(child.waitFor("MESSAGE tick"));
        child.closePipes();
        QVERIFY(child.endsCleanly());
    }
}

void tst_RemoteRobust::junkAndHalfLinesAreSurvived()
{
    cChild child;
    QVERIFY(child.started());
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 37 + 11) % 256);
    // Junk, bytes that are no UTF-8, NUL bytes, lone carriage returns and a 10 MB line, all
    // taken as model code or refused; the run then parses what was taken.
    child.send(junk + "\n\xff\xfe\xfd\n" + QByteArray(3, '\0') + "\n\r\r\n" +
               QByteArray(10 << 20, 'x') + "\nRUNMODEL;\n");
    QVERIFY(child.waitFor("FINISHED_RUN\n"));
    QVERIFY(child.replies().contains("MESSAGE Line refused: it is not UTF-8 text.\n"));
    QVERIFY(child.replies().contains("MESSAGE Line refused: it holds a NUL byte.\n"));
    child.send("GETRESULTS;\n");
    QVERIFY(child.waitFor("RESULTS {\"SimTime\":0}\n"));
    // A half line that never ends: the end of input drops it and ends the program.
    child.send("LOAD /nowhere");
    child.closePipes();
    QVERIFY(child.endsCleanly());
}

// QTEST_MAIN, with the test log on standard error (one test lends this process's standard
// input and output to the remote channel) and writes to a program that has gone failing.
int main(int argc, char *argv[])
{
    std::signal(SIGPIPE, SIG_IGN); // a program that has gone shows as a failed write
    QApplication app(argc, argv);
    tst_RemoteRobust test;
    QStringList arguments = app.arguments();
    if (!arguments.contains(QStringLiteral("-o")))
        arguments << QStringLiteral("-o") << QStringLiteral("/dev/stderr,txt");
    return QTest::qExec(&test, arguments);
}
#include "tst_remoterobust.moc"
