// The run without a display: the example model's results as text, and failures as reasons.
#include "appTestSupport.h"

#include "app/cHeadlessRun.h"
#include "app/tfApp.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include <utility>

// Calls cHeadlessRun::Run on a fixture's window with both streams writing into strings, so that
// the return code, the results and the reasons can be read back in the test. Success means code 0
// and no error text; failure means code 1 and no result text.
class tst_Headless : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void exampleRunPrintsTheResultsWindowsFigures();
    void failuresGoToTheErrorStream();
};

void tst_Headless::exampleRunPrintsTheResultsWindowsFigures()
{
    WindowFixture f;
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = cHeadlessRun::Run(
        *f.window, QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/earthmoving.tfnet"), outStream,
        errStream);
    QCOMPARE(code, 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    const QStringList lines = out.split('\n');
    // value() gives an empty string for a line that is not there, so output that is too short
    // fails the comparison instead of reading past the end.
    QCOMPARE(lines.value(0), QStringLiteral("Single Simulation Results"));
    QVERIFY(lines.value(3).startsWith(QStringLiteral("SimTime = ")));
    // The blank after the name keeps a longer name with the same beginning from counting as a
    // second line.
    for (const char *name : {"SoilPile", "TrkWait", "Load", "Haul"})
        QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^%1 ").arg(name))).size() == 1,
                 name);
    QCOMPARE(f.window->GetRunning(), 0);
}

void tst_Headless::failuresGoToTheErrorStream()
{
    WindowFixture f;
    const QString bad = f.dir.filePath(QStringLiteral("bad.tfnet"));
    const QString refused = f.dir.filePath(QStringLiteral("refused.tfnet"));
    // The models differ by one bracket: "Lonely 1" gets as far as the start, "Lonely (1" is
    // already reported at loading.
    for (const auto &[path, text] :
         {std::pair{bad, "GENTYPE Default;\nCOMBI Lonely;\nDURATION Lonely 1;\n"},
          std::pair{refused, "GENTYPE Default;\nCOMBI Lonely;\nDURATION Lonely (1;\n"}}) {
        // The file is closed at the end of each pass, so its text is on disk before a run reads
        // it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const struct
    {
        QString path;
        QString error;
    } cases[] = {
        {f.dir.filePath(QStringLiteral("absent.tfnet")), QStringLiteral("Unable to open file: ")},
        // A Combi without inlinks fails the start validation.
        {bad, QStringLiteral("Simulation failed to start.\nCombi \"Lonely\"")},
        // The load report, then the run that refuses the marked element.
        {refused, QStringLiteral("\nLine 3, Lonely: Unbalanced brackets in '(1' at character 3\n"
                                 "The run cannot start while these elements hold refused "
                                 "texts: Lonely (DURATION)")},
    };
    // The cases share one window, so a failed run must not get in the way of the next.
    for (const auto &c : cases) {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QCOMPARE(cHeadlessRun::Run(*f.window, c.path, outStream, errStream), 1);
        QVERIFY2(err.contains(c.error), qPrintable(err));
        QVERIFY(out.isEmpty());
    }
}

QTEST_MAIN(tst_Headless)
#include "tst_headless.moc"
