// The results as text, as a run without a window prints them.
#include "app/cResultsText.h"

#include <QRegularExpression>
#include <QTest>

// Formats one hand-built set of results as text and checks its lines: title and summary by
// position, the two tables by searching for their headers.
class tst_ResultsText : public QObject
{
    Q_OBJECT
private slots:
    void printsTitleSummaryAndAlignedTables();
};

void tst_ResultsText::printsTitleSummaryAndAlignedTables()
{
    tResultsSource source;
    source.runs = 1;
    source.resultNames = {"Prod"};
    // The flag sends an element to the queue table when true and to the activity table when false,
    // and so decides whether it takes six or nine of the means.
    source.elements.push_back({"Load", false, {}});
    source.elements.push_back({"Trucks", true, "Default"});
    // SimTime, Prod, Load's nine, Trucks' six.
    source.means = {120, 7, 12, 10, 0.5, 9, 11, 10, 0, 10, 10, 3, 12, 1.5, 2.25, 0, 4};
    const QStringList lines =
        QString::fromStdString(cResultsText::Format(cResultsTables::Build(source))).split('\n');

    QCOMPARE(lines.value(0), QStringLiteral("Single Simulation Results"));
    QCOMPARE(lines.value(2), QStringLiteral("Simulation has ended. "));
    QCOMPARE(lines.value(3), QStringLiteral("SimTime = 120"));
    QCOMPARE(lines.value(4), QStringLiteral("Prod : 7"));
    // The list search must match a whole line, hence the trailing .*, and gives -1 when no line
    // does.
    const int queueHeader = int(lines.indexOf(QRegularExpression("Queue +Resource +Current.*")));
    QVERIFY(queueHeader > 0);
    QVERIFY(lines.value(queueHeader + 1).startsWith(QStringLiteral("Name ")));
    const QString trucks = lines.value(queueHeader + 2);
    // Dropping the empty parts removes the padding, so this compares the cells alone.
    QCOMPARE(trucks.split(' ', Qt::SkipEmptyParts),
             QStringList({"Trucks", "Default", "3.00", "12.00", "1.50", "2.25", "0.00", "4.00"}));
    // Columns line up under their headers.
    QCOMPARE(trucks.indexOf(QStringLiteral("3.00")), lines.value(queueHeader).indexOf("Current"));
    const int activityHeader = int(lines.indexOf(QRegularExpression("Activity +Total.*")));
    // The header fills two lines, so the row is two below its start. The 0 after 12 is not among
    // Load's nine means.
    QCOMPARE(lines.value(activityHeader + 2).split(' ', Qt::SkipEmptyParts),
             QStringList({"Load", "12", "0", "10", "0.5", "9", "11", "10", "0", "10", "10"}));
}

QTEST_MAIN(tst_ResultsText)
#include "tst_resultstext.moc"
