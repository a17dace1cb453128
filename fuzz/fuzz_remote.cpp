// Fuzzes the remote command handler: the input is split at line feeds and every line, decoded
// as UTF-8 as the receiver does, goes to handlePythonMessage. A recording target stands for the
// main window. Every reply written must be whole protocol lines with a known head.
#include "remote/cRemoteHandler.h"
#include "remote/cRemoteTarget.h"
#include "remote/cRemoteWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QList>

#include <cstdlib>

namespace {

// A main window that keeps nothing: the handler's own decisions are what is fuzzed.
class cSilentTarget : public cRemoteTarget
{
public:
    void remoteReset() override { }
    bool remoteLoad(const QString &path, QString &error) override
    {
        error = path;
        return path.size() % 2 == 0;
    }
    void remoteSetAnimate(bool) override { }
    void remoteAddCode(const QString &) override { }
    void remoteRun() override { }
    bool remoteRunInProgress() const override { return false; }
    cResultsDocument::tLayout remoteResults() override { return layout; }
    tReplications remoteReplications() override { return {}; }
    std::optional<QString> remotePrintBuffer(const QString &name) override
    {
        if (name.isEmpty())
            return std::nullopt;
        return name + QLatin1Char('\n') + name;
    }
    void remoteClose() override { }

    cResultsDocument::tLayout layout;
};

// The results layout comes from the input's first bytes, so that mismatched rows are tried.
cResultsDocument::tLayout MakeLayout(const QByteArray &bytes)
{
    cResultsDocument::tLayout layout;
    for (qsizetype i = 0; i < qMin<qsizetype>(bytes.size(), 4); ++i) {
        const int b = static_cast<unsigned char>(bytes[i]);
        layout.elements.append({QStringLiteral("E%1").arg(i), cResultsDocument::Kind(b % 3)});
    }
    const qsizetype columns = cResultsDocument::ColumnCount(layout) + (bytes.size() % 3) - 1;
    for (qsizetype i = 0; i < columns; ++i)
        layout.means.push_back(double(i) / 3);
    return layout;
}

bool IsReply(const QByteArray &line)
{
    static const char *const kHeads[] = {"MESSAGE ", "FINISHED_RUN",     "RESULTS ",
                                         "TRACE ",   "CLOSED_TALLYFLOW", "GET "};
    for (const char *head : kHeads)
        if (line.startsWith(head))
            return true;
    return false;
}

void CheckReplies(const QByteArray &written)
{
    if (written.isEmpty())
        return;
    if (!written.endsWith('\n'))
        std::abort();
    const QList<QByteArray> lines = written.chopped(1).split('\n');
    for (const QByteArray &line : lines)
        if (!IsReply(line) || line.contains('\r'))
            std::abort();
}

QCoreApplication &Application()
{
    static int argc = 1;
    static char name[] = "fuzz_remote";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    cSilentTarget target;
    target.layout = MakeLayout(bytes);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    cRemoteWriter writer(&output);
    cRemoteHandler handler(target);
    handler.setWriter(&writer);
    for (const QByteArray &line : bytes.split('\n')) {
        QByteArray text = line;
        if (text.endsWith('\r'))
            text.chop(1);
        handler.handlePythonMessage(QString::fromUtf8(text));
    }
    handler.inputEnded();
    CheckReplies(output.data());
    return 0;
}
