// Fuzzes the model file reader: arbitrary bytes as a ".tfnet" file, read into a fresh model of
// editor items (as after File > New). An input may fail only with cException (a refused
// expression). Whatever was read is then saved, and the saved file must be a fixed point
// (roundtrip.h).
#include "tests/modelfile/roundtrip.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

QString g_folder;

QString PathOf(const char *name)
{
    return g_folder + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QApplication app(*argc, *argv);
    // Every save is synced to disk: a memory file system keeps that from dominating.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    g_folder = base + QStringLiteral("/fuzz_modelfile_%1").arg(getpid());
    QDir().mkpath(g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    writeBytes(PathOf("input.tfnet"),
               QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!readAndSave(PathOf("input.tfnet"), PathOf("first.tfnet")))
        return 0;
    if (!readAndSave(PathOf("first.tfnet"), PathOf("second.tfnet")))
        std::abort(); // a file the writer made must read back
    if (withoutCounter(fileBytes(PathOf("first.tfnet"))) !=
        withoutCounter(fileBytes(PathOf("second.tfnet"))))
        std::abort();
    return 0;
}
