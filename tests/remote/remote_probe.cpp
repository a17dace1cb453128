// A small program in remote mode for testing the channel and the Python client over real pipes
// before and besides the main window: the channel with a stand-in window whose "model" is the
// pending code lines (the same little language as python/tests/fake_tallyflow.py):
//   MULTISIM n, GET name, POST text, PRINT buffer text, FAIL text, ENV name, HANG, CRASH.
#include "engine/cException.h"
#include "remote/cRemoteChannel.h"
#include "remote/cRemoteTarget.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {
class cProbeTarget : public cRemoteTarget
{
public:
    // Null until main sets it, which must happen before the first run: GET, POST and ENV use it
    // unchecked.
    cRemoteHandler *handler = nullptr;

    void remoteReset() override { m_pending.clear(); }
    bool remoteLoad(const QString &path, QString &error) override
    {
        // The pending lines go before the path is looked at, so a failed load drops them too.
        remoteReset();
        if (QFileInfo::exists(path))
            return true;
        error = QStringLiteral("Cannot open file %1:\nNo such file or directory.").arg(path);
        return false;
    }
    void remoteSetAnimate(bool) override { }
    void remoteAddCode(const QString &line) override { m_pending << line; }
    void remoteRun() override
    {
        // Takes the lines out first: the next run starts empty even if FAIL throws, and lines
        // added while GET waits go to that next run instead of changing the list being walked.
        const QStringList lines = std::exchange(m_pending, {});
        m_buffers.clear();
        double reps = 1, total = 0;
        for (QString line : lines) {
            if (line.endsWith(';'))
                line.chop(1); // one statement per line, with or without its ';'
            const QString word = line.section(' ', 0, 0), rest = line.section(' ', 1);
            if (word == QLatin1String("MULTISIM"))
                reps = rest.toDouble();
            else if (word == QLatin1String("GET"))
                total += handler->Get(rest);
            else
                runLine(word, rest);
        }
        // SimTime comes first, then one value per result name. With MULTISIM 3 and a GET answered
        // by 2.5 this gives {102.5, 3}.
        m_layout.means = {100 + total, reps};
        m_layout.resultNames = {QStringLiteral("Reps")};
        m_replications.columns = {"SimTime", "Reps"};
        // One row and one seed, whatever number MULTISIM gave.
        m_replications.rows = {m_layout.means};
        m_replications.seeds = {1};
        m_replications.summary = SummarizeRows(m_replications.columns, m_replications.rows);
    }
    bool remoteRunInProgress() const override { return false; }
    cResultsDocument::tLayout remoteResults() override { return m_layout; }
    tReplications remoteReplications() override { return m_replications; }
    std::optional<QString> remotePrintBuffer(const QString &name) override
    {
        if (!m_buffers.contains(name))
            return std::nullopt;
        return m_buffers.value(name);
    }
    // Ends the loop in main and loops nested in it, so a run stuck in HANG returns as well.
    void remoteClose() override { QCoreApplication::exit(0); }

private:
    void runLine(const QString &word, const QString &rest)
    {
        if (word == QLatin1String("POST")) {
            handler->Message(rest);
        } else if (word == QLatin1String("PRINT")) {
            // The first word names the buffer and the rest is the text: "PRINT log a b" appends "a
            // b" and a line end to buffer log.
            m_buffers[rest.section(' ', 0, 0)] += rest.section(' ', 1) + '\n';
        } else if (word == QLatin1String("FAIL")) {
            // Leaves remoteRun before the results are set, so those of the previous run stay,
            // while the buffers are already cleared.
            throw cException(eErrorCode::Statement, rest.toStdString());
        } else if (word == QLatin1String("ENV")) {
            handler->Message(qEnvironmentVariable(rest.toLocal8Bit().constData()));
        } else if (word == QLatin1String("HANG")) {
            QEventLoop untilClosed; // ended by closeProgram
            untilClosed.exec();
        } else if (word == QLatin1String("CRASH")) {
            std::fputs("fake: crashed on purpose\n", stderr);
            // Ends at once with status 3, without destructors or exit handlers, so the channel
            // gets no chance to say goodbye.
            std::_Exit(3);
        }
    }

    QStringList m_pending;
    QMap<QString, QString> m_buffers;
    tReplications m_replications;
    cResultsDocument::tLayout m_layout;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // With no argument value(1) is an empty string, so the program ends with status 2 as well.
    if (app.arguments().value(1) != QLatin1String("--from-python"))
        return 2;
    cProbeTarget target;
    cRemoteChannel channel(target);
    // The target must exist before the channel that refers to it, so the way back can only be set
    // here.
    target.handler = &channel.handler();
    // Started from inside the event loop, because an exit requested before exec() would have no
    // effect.
    QTimer::singleShot(0, &app, [&] { channel.start(); });
    const int code = app.exec();
    channel.stop();
    return code;
}
