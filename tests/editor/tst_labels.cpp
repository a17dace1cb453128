// Labels that fit their nodes: the text size falls until the label fits its box, and only
// below the smallest readable size are lines cut.
#include "editor/cTQLabelFit.h"
#include "editor/cTQNode.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTest>

class tst_Labels : public QObject
{
    Q_OBJECT
private slots:
    void fitsByShrinkingThenCuts_data();
    void fitsByShrinkingThenCuts();
    void wholeDurationsAreWrappedNotDropped();
    void smallRoundNodesCarryTheirLabelAbove();
};

// "shrinks" says whether the size falls below the starting 12 points, "cut" whether text is lost.
// Cutting comes after shrinking, so no row has a cut without a smaller size.
void tst_Labels::fitsByShrinkingThenCuts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shrinks");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << "Q1" << false << false;
    QTest::newRow("a long name") << "Dynafork12" << true << false;
    QTest::newRow("two lines") << "Load\nUniform(3,5)" << true << false;
    QTest::newRow("far too long") << "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH" << true << true;
    QTest::newRow("too many lines") << "a\nb\nc\nd\ne\nf\ng\nh" << true << true;
}

void tst_Labels::fitsByShrinkingThenCuts()
{
    QFETCH(QString, text);
    QFETCH(bool, shrinks);
    QFETCH(bool, cut);
    const QSizeF room = nodeLabelBox(NodeKind::Combi).size();
    const tFittedLabel label = fitLabel(text, room, QStringLiteral("Ariel"), 12);
    QCOMPARE(label.font.pointSize() < 12, shrinks);
    QCOMPARE(label.cut, cut);
    const QFontMetricsF metrics(label.font);
    // The extra 0.01 absorbs floating-point error in the font measures.
    QVERIFY(label.lines.size() * metrics.height() <= room.height() + 0.01);
    for (const QString &line : label.lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= room.width() + 0.01, qPrintable(line));
    // A cut label has to end in the ellipsis character. An uncut one has to join back to the exact
    // input, so no line was wrapped anew or dropped.
    if (cut)
        QVERIFY(label.lines.last().endsWith(QChar(0x2026)));
    else
        QCOMPARE(label.lines.join('\n'), text);
}

// wrappedText() breaks after every tenth character and keeps the rest: the 21 characters here give
// lines of 10, 10 and 1, where shortenedText() would put dots on the second line.
void tst_Labels::wholeDurationsAreWrappedNotDropped()
{
    QCOMPARE(cTQNode::wrappedText(QStringLiteral("Triangular(10,20,300)")),
             QStringLiteral("Triangular\n(10,20,300\n)"));
    QCOMPARE(cTQNode::wrappedText(QStringLiteral("5")), QStringLiteral("5"));
    QCOMPARE(cTQNode::wrappedText(QString()), QString());
}

void tst_Labels::smallRoundNodesCarryTheirLabelAbove()
{
    for (NodeKind kind :
         {NodeKind::Fork, NodeKind::Dynafork, NodeKind::Assembler, NodeKind::Disassembler})
        QVERIFY(nodeLabelBox(kind).bottom() <= -10); // the circle's top
    const QRectF queue = nodeLabelBox(NodeKind::Queue);
    // Pythagoras from the node's centre: a corner 20 across and 15 up would lie at exactly 25.
    QVERIFY(QLineF(QPointF(0, 0), queue.topLeft()).length() <= 25); // corners just past the circle
}

QTEST_MAIN(tst_Labels)
#include "tst_labels.moc"
