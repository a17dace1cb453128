// A large model in the main window: loads a generated model of N elements (queue, Combi, draw
// link and release link per chain), validates it for a run, clears it, and prints the time of
// each step and the memory the loaded model takes per element. Not a test: run it by hand,
// offscreen: model_size_bench [elements...] (default 2500 10000 100000).
#include "app/tfApp.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// The resident set in bytes, from /proc/self/statm.
long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

QString writeModel(const QTemporaryDir &dir, int elements)
{
    const QString path = dir.filePath(QStringLiteral("model_%1.tfnet").arg(elements));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&file);
    out << "GENTYPE Default;\nGENTYPE Soil;\n";
    const int chains = elements / 4;
    for (int i = 0; i < chains; ++i)
        out << "QUEUE Q" << i << " Soil;\nCOMBI C" << i << ";\n";
    for (int i = 0; i < chains; ++i)
        out << "DRAWLINK D" << i << " Q" << i << " C" << i << ";\nRELEASELINK R" << i << " C" << i
            << " Q" << i << ";\n";
    for (int i = 0; i < chains; ++i)
        out << "MKINITIALCONTENT Q" << i << " 1;\nDURATION C" << i << " 1;\n";
    out << "/<CODE>\n/<CODE>\n";
    for (int i = 0; i < chains; ++i)
        out << "POSNODE Q" << i << ' ' << (i % 100) * 120 << ' ' << (i / 100) * 200
            << ";\nPOSNODE C" << i << ' ' << (i % 100) * 120 + 60 << ' ' << (i / 100) * 200 + 100
            << ";\n";
    return path;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of this process: on a busy machine the truer figure of the work.
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    tfApp window(dir.filePath(QStringLiteral("settings.ini")));
    QStringList sizes = app.arguments().mid(1);
    if (sizes.isEmpty())
        sizes = {QStringLiteral("2500"), QStringLiteral("10000"), QStringLiteral("100000")};
    std::printf("%10s %9s %9s %9s %9s %9s %14s\n", "elements", "load s", "cpu s", "check s",
                "clear s", "cpu s", "bytes/element");
    for (const QString &size : sizes) {
        const int elements = size.toInt();
        const QString path = writeModel(dir, elements);
        const long before = residentBytes();
        auto start = std::chrono::steady_clock::now();
        double cpu = cpuSeconds();
        QString error;
        if (!window.loadModelQuietly(path, error))
            qFatal("load failed: %s", qPrintable(error));
        const double load = secondsSince(start);
        const double loadCpu = cpuSeconds() - cpu;
        const long loaded = residentBytes();
        // The window's event loop runs once, as it does when the model is shown.
        QCoreApplication::processEvents();
        start = std::chrono::steady_clock::now();
        window.Validate();
        const double check = secondsSince(start);
        start = std::chrono::steady_clock::now();
        cpu = cpuSeconds();
        window.clearModel();
        const double clear = secondsSince(start);
        const double clearCpu = cpuSeconds() - cpu;
        std::printf("%10d %9.2f %9.2f %9.2f %9.2f %9.2f %14.0f\n", elements, load, loadCpu, check,
                    clear, clearCpu, double(loaded - before) / elements);
        std::fflush(stdout);
    }
    return 0;
}
