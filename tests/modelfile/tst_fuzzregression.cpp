// Replays the model files that once crashed or hung the reader (stored under regressions/, one
// file each) through the round trip the model file fuzzer checks (roundtrip.h). Each file is a
// model that loads: its element lines come back.
#include "roundtrip.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kRegressions = QStringLiteral(TALLYFLOW_MODELFILE_DATA "/regressions");

} // namespace

class tst_FuzzRegression : public QObject
{
    Q_OBJECT

private slots:
    void modelFilesReadAndRoundTrip_data();
    void modelFilesReadAndRoundTrip();
};

void tst_FuzzRegression::modelFilesReadAndRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    const QStringList names = QDir(kRegressions).entryList({"*.tfnet"}, QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << kRegressions + '/' + name;
}

void tst_FuzzRegression::modelFilesReadAndRoundTrip()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    const QString first = dir.filePath("first.tfnet");
    const QString second = dir.filePath("second.tfnet");
    QVERIFY(readAndSave(path, first));
    QVERIFY(readAndSave(first, second));
    QCOMPARE(withoutCounter(fileBytes(second)), withoutCounter(fileBytes(first)));
    const QList<QByteArray> saved = fileBytes(first).split('\n');
    static const QRegularExpression element("^(COMBI|NORMAL|QUEUE|CONSOLIDATOR|ASSEMBLER|"
                                            "DISASSEMBLER|FORK|DYNAFORK|FUSIONQUEUE|DRAWLINK|"
                                            "RELEASELINK|FLOWLINK) ");
    for (const QByteArray &line : fileBytes(path).split('\n'))
        if (element.match(QString::fromUtf8(line)).hasMatch())
            QVERIFY2(saved.contains(line), line.constData());
}

QTEST_MAIN(tst_FuzzRegression)
#include "tst_fuzzregression.moc"
