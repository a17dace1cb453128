// The whole-run contract: every example's stored results (examples/NAME.expected.txt) are what
// the window's run command gives, to the last bit. Each example is loaded and run as the
// program does without a display; the stored file holds that results text, then the end
// SimTime and the means row with 17 significant digits and checksums of the last
// replication's event trace and of the print buffers. Any change of a value, however small,
// fails here. With TALLYFLOW_WRITE_EXAMPLES=1 the stored files are written anew; with
// TALLYFLOW_EXAMPLE_IMAGES=DIR each example's window is also saved as DIR/example_NAME.png.
#include "fixture_model.h"

#include "support/cRecordingWindow.h"

#include "tallyflowResources.h"
#include "app/cHeadlessRun.h"
#include "app/tAppSettings.h"
#include "app/tfApp.h"
#include "engine/cRunOutput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPictureZoom = 11;
constexpr int kPictureTextSize = 8;

const char *const kExamples[] = {"earthmoving", "haul_two_sites", "precast_erection",
                                 "concrete_pour", "excavation_runs"};

QString examplePath(const QString &name, const char *suffix)
{
    return QStringLiteral(TALLYFLOW_EXAMPLES "/") + name + QLatin1String(suffix);
}

// FNV-1a, 64 bits: a checksum that needs no library and is the same on every platform.
class cFnv1a
{
public:
    void Add(std::string_view bytes)
    {
        for (const char c : bytes) {
            m_hash ^= static_cast<unsigned char>(c);
            m_hash *= 0x100000001b3ull;
        }
    }
    QString Text() const { return QStringLiteral("%1").arg(m_hash, 16, 16, QLatin1Char('0')); }

private:
    std::uint64_t m_hash = 0xcbf29ce484222325ull;
};

// 17 significant digits tell every double apart; to_chars keeps the text free of the locale.
QString exact(double value)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString exactBlock(cRecordingWindow &window)
{
    cRunOutput &output = window.GetRunOutput();
    QString text;
    QTextStream out(&text);
    out << "== exact values\n";
    out << "replications " << output.ReplicationCount() << '\n';
    out << "end SimTime " << exact(window.lastEndTime()) << '\n';
    out << "means\n";
    const std::vector<double> &means = output.Means();
    for (std::size_t i = 0; i < means.size(); ++i)
        out << QString::fromStdString(output.ColumnNames().at(i)) << ' ' << exact(means[i]) << '\n';
    cFnv1a trace;
    for (const std::string &line : window.lastTrace())
        trace.Add(line);
    out << "trace lines " << window.lastTrace().size() << " fnv1a64 " << trace.Text() << '\n';
    for (const auto &[name, buffer] : output.GetTexts()) {
        cFnv1a hash;
        hash.Add(buffer);
        out << "print buffer " << QString::fromStdString(name) << " bytes " << buffer.size()
            << " fnv1a64 " << hash.Text() << '\n';
    }
    return text;
}

struct tRun
{
    int code = -1;
    QString results; // what the program prints without a display
    QString errors;
    QString exact;
};

tRun runExample(cRecordingWindow &window, const QString &name)
{
    // The Fork and Dynafork choices come from rand, which a fresh program starts at seed 1.
    std::srand(1);
    tRun run;
    QTextStream out(&run.results);
    QTextStream err(&run.errors);
    run.code = cHeadlessRun::Run(window, examplePath(name, ".tfnet"), out, err);
    run.exact = exactBlock(window);
    return run;
}

} // namespace

class tst_ExamplesResults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resultsAreTheStoredOnes_data();
    void resultsAreTheStoredOnes();
    void programPrintsTheStoredResults_data() { resultsAreTheStoredOnes_data(); }
    void programPrintsTheStoredResults();
    void saveWindowPictures();

private:
    QTemporaryDir m_dir;
};

void tst_ExamplesResults::initTestCase()
{
    initTallyflowResources();
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void tst_ExamplesResults::resultsAreTheStoredOnes_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : kExamples)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_ExamplesResults::resultsAreTheStoredOnes()
{
    QFETCH(QString, name);
    cRecordingWindow window(m_dir.filePath(QStringLiteral("tallyflow/demosettings.ini")));
    const tRun run = runExample(window, name);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
    QVERIFY(!window.lastTrace().empty());
    const QByteArray actual = (run.results + run.exact).toUtf8();
    const QString stored = examplePath(name, ".expected.txt");
    if (qEnvironmentVariableIsSet("TALLYFLOW_WRITE_EXAMPLES")) {
        QFile file(stored);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(actual);
    }
    const QByteArray expected = fileBytes(stored);
    if (actual != expected) {
        // The first differing line says which value moved.
        const QList<QByteArray> a = actual.split('\n');
        const QList<QByteArray> e = expected.split('\n');
        for (qsizetype i = 0; i < qMax(a.size(), e.size()); ++i)
            QCOMPARE(a.value(i), e.value(i));
    }
    QCOMPARE(actual, expected);
}

// The program itself, started afresh without a display, prints the stored results text.
void tst_ExamplesResults::programPrintsTheStoredResults()
{
    QFETCH(QString, name);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(variable));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path()); // owner-only, as Qt wants
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TALLYFLOW_PROGRAM), {examplePath(name, ".tfnet")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    const QByteArray stored = fileBytes(examplePath(name, ".expected.txt"));
    const QByteArray printed = program.readAllStandardOutput();
    QCOMPARE(printed, stored.left(stored.indexOf("== exact values\n")));
}

void tst_ExamplesResults::saveWindowPictures()
{
    const QString dir = qEnvironmentVariable("TALLYFLOW_EXAMPLE_IMAGES");
    if (dir.isEmpty())
        QSKIP("TALLYFLOW_EXAMPLE_IMAGES names no folder for the pictures");
    QVERIFY(QDir().mkpath(dir));
    // Zoomed out so that each whole model fits the picture.
    const QString settingsPath = m_dir.filePath(QStringLiteral("pictures/demosettings.ini"));
    tAppSettings settings;
    settings.zoom = kPictureZoom;
    settings.textSize = kPictureTextSize;
    settings.write(settingsPath);
    for (const char *name : kExamples) {
        tfApp window(settingsPath);
        QString error;
        QVERIFY2(window.loadModelQuietly(examplePath(name, ".tfnet"), error), qPrintable(error));
        window.resize(1240, 700);
        window.show();
        QCoreApplication::processEvents();
        const QString path = dir + QStringLiteral("/example_") + QLatin1String(name) + ".png";
        QVERIFY(window.grab().save(path));
    }
}

QTEST_MAIN(tst_ExamplesResults)
#include "tst_examplesresults.moc"
