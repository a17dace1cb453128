// Model files with a line far longer than any the writer makes: a 10 MB line of junk is
// skipped and the rest of the model loads; a 10 MB line in the model code is kept and saved
// back whole.
#include "roundtrip.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kExample = QStringLiteral(TALLYFLOW_MODELFILE_DATA "/worked_example.tfnet");
constexpr qsizetype kTenMegabytes = qsizetype(10) << 20;

QByteArray exampleWith(const QByteArray &inserted, int afterLine)
{
    QList<QByteArray> lines = fileBytes(kExample).split('\n');
    lines.insert(afterLine, inserted);
    return lines.join('\n');
}
} // namespace

class tst_FileLimits : public QObject
{
    Q_OBJECT

private slots:
    void tenMegabyteJunkLineIsSkipped();
    void tenMegabyteCodeLineIsKept();
};

void tst_FileLimits::tenMegabyteJunkLineIsSkipped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("junk.tfnet");
    writeBytes(path, exampleWith(QByteArray(kTenMegabytes, 'x'), 2));
    const QString saved = dir.filePath("saved.tfnet");
    QVERIFY(readAndSave(path, saved));
    QCOMPARE(fileBytes(saved), fileBytes(kExample));
}

void tst_FileLimits::tenMegabyteCodeLineIsKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("code.tfnet");
    const QByteArray comment = "\\ " + QByteArray(kTenMegabytes, 'c');
    QByteArray text = fileBytes(kExample);
    text.replace("/<CODE>\n\n/<CODE>", "/<CODE>\nSEED 3;\n" + comment + "\n/<CODE>");
    writeBytes(path, text);
    cModel m;
    QVERIFY(m.read(path));
    QCOMPARE(m.code.toPlainText().toUtf8(), "SEED 3;\n" + comment + "\n");
    const QString saved = dir.filePath("saved.tfnet");
    QVERIFY(m.write(saved));
    QCOMPARE(fileBytes(saved), text);
}

QTEST_MAIN(tst_FileLimits)
#include "tst_filelimits.moc"
