// Reading and writing model files on a live model of editor items: the worked example line for
// line in both directions, stable saves, a round trip of every element kind, the reader's
// line rules, the lines it skips whole, and saves that fail without harming the old file.
#include "../support/cModalCatcher.h"
#include "../support/cPermissionsBind.h"
#include "fixture_model.h"

#include "editor/cTQAssembler.h"
#include "editor/cTQCombi.h"
#include "editor/cTQConsolidator.h"
#include "editor/cTQDisassembler.h"
#include "editor/cTQDynafork.h"
#include "editor/cTQFork.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQNormal.h"
#include "editor/cTQQueue.h"
#include "editor/tLinkCP.h"
#include "editor/tNodeCP.h"
#include "engine/cException.h"
#include "engine/cResType.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Serves both ways: as the input of the reading tests and as the text the writer has to reproduce.
const QString kExample = QStringLiteral(TALLYFLOW_MODELFILE_DATA "/worked_example.tfnet");

// The example model made through the items: types Default and Soil, queues SoilPile and
// TrkWait, the Combi Load, two draw links and a release link.
void buildExample(cModel &m)
{
    // Both types are defined first, as the queues below are given the pointers m.type looks up.
    m.dialog.addType("Default", "GENTYPE");
    m.dialog.addType("Soil", "GENTYPE");
    // The links are made before the nodes because generated names take the next serial number:
    // made first, they become Link1, Link2 and Link3, the names in the example file.
    auto &link1 = m.add<cTQLink>({}, QPointF(0, 0));
    auto &link2 = m.add<cTQLink>({}, QPointF(0, 0));
    auto &link3 = m.add<cTQLink>({}, QPointF(0, 0));
    auto &load = m.add<cTQCombi>("Load", QPointF(300, 200));
    auto &soilPile = m.add<cTQQueue>("SoilPile", QPointF(150, 140), m.type("Soil"));
    auto &trkWait = m.add<cTQQueue>("TrkWait", QPointF(150, 260), m.type("Default"));
    load.SetDurationText("Uniform(3,5)");
    soilPile.SetInitialContentText("100");
    trkWait.SetInitialContentText("3");
    // Each entry gives a link and the connection points of its start and end. Link2 with {0, 2}
    // leaves TrkWait at point 0 and enters Load at point 2.
    const std::pair<cTQLink *, std::array<int, 2>> ends[] = {
        {&link1, {0, 0}}, {&link2, {0, 2}}, {&link3, {3, 4}}};
    // Read column by column together with the table above: SoilPile to Load, TrkWait to Load, Load
    // to TrkWait. The three arrays have to stay in the same order.
    cTQNode *from[] = {&soilPile, &trkWait, &load};
    cTQNode *to[] = {&load, &load, &trkWait};
    for (int i = 0; i < 3; ++i) {
        cTQLink &link = *ends[i].first;
        // Both ends are joined to their nodes before the points are chosen, since a point index
        // means something only on the node the end is attached to.
        link.connectStart(from[i]);
        link.connectEnd(to[i]);
        link.placeStartAt(ends[i].second[0]);
        link.placeEndAt(ends[i].second[1]);
    }
    link1.SetDrawAmtText("5");
    // Shows the values set above in the fields of each element, so that fields and model agree as
    // they do after a reading.
    for (const auto &[name, element] : m.network.GetElements())
        cTQNetworkElement::fromElement(element.get())->writeTabs();
}

// Comparing lists instead of one long text lets a failure name the index of the first differing
// line. A final newline yields an empty last entry, so its absence is noticed too.
QStringList lines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split('\n');
}

QString exampleWith(const QString &inserted, int afterLine)
{
    QStringList text = lines(fileBytes(kExample));
    text.insert(afterLine, inserted);
    return text.join('\n');
}
} // namespace

// A slot ending in _data only supplies the rows for the test of the same name, which then runs
// once for each row.
class tst_ModelFile : public QObject
{
    Q_OBJECT

private slots:
    void writerGivesTheWorkedExample();
    void workedExampleReadsAndWritesBackLineForLine();
    void savingTwiceGivesTheSameFileAndNoNew();
    void plannerSettingsRoundTripInLinesNoOtherRuleMatches();
    void everyKindSurvivesARoundTrip();
    void readerLineRules();
    void codeBlockEdges();
    void rankCountOnlyRaisesTheCounter_data();
    void rankCountOnlyRaisesTheCounter();
    void incompleteLinksAreLeftOutWithOneMessage();
    void releaseBetweenActivitiesLoadsWithoutDefault();
    void badLinesAreSkippedWhole_data();
    void badLinesAreSkippedWhole();
    void refusedExpressionIsNotedAndTheReadingGoesOn();
    void unreadableFileIsReported();
    void failedSavesKeepTheOldFile();
};

// The writer is tested without the reader: the model is built through the items, so an error that
// reading and writing have in common cannot hide here.
void tst_ModelFile::writerGivesTheWorkedExample()
{
    QTemporaryDir dir;
    cModel m;
    buildExample(m);
    QVERIFY(m.write(dir.filePath("example.tfnet")));
    QCOMPARE(lines(fileBytes(dir.filePath("example.tfnet"))), lines(fileBytes(kExample)));
}

void tst_ModelFile::workedExampleReadsAndWritesBackLineForLine()
{
    QTemporaryDir dir;
    cModel m;
    QVERIFY(m.read(kExample));
    auto *load = m.find<cTQCombi>("Load");
    // The item found by name and the Combi the network knows must be one and the same object, not
    // an editor item beside a separate engine node.
    QVERIFY(load && m.network.FindCombi("Load") == load);
    QCOMPARE(load->GetDurationText(), std::string("Uniform(3,5)"));
    QCOMPARE(load->fieldText("DURATION"), QString("Uniform(3,5)"));
    QCOMPARE(m.find<cTQQueue>("SoilPile")->GetResType(), m.type("Soil"));
    QCOMPARE(m.find<cTQQueue>("SoilPile")->pos(), QPointF(150, 140));
    auto *link2 = m.find<cTQLink>("Link2");
    QCOMPARE(link2->GetKind(), int(cLink::KindDraw));
    // Point 2 is the end point that buildExample chooses for Link2; the attachment itself is
    // checked, not just the number.
    QCOMPARE(link2->endMarker()->attachedPoint(), load->connectionPointByIndex(2));
    // Three nodes and three links make 6, so the next generated name gets a number no element has.
    QCOMPARE(cNetworkElement::GetSerialCounter(), 6);
    // The model code has to be applied once for a reading, neither skipped nor repeated.
    QCOMPARE(m.codeApplied, 1);
    QVERIFY(m.write(dir.filePath("again.tfnet")));
    QCOMPARE(lines(fileBytes(dir.filePath("again.tfnet"))), lines(fileBytes(kExample)));
}

// The second save goes over an existing file, the first does not; both must give the same bytes
// and leave no temporary file beside the model.
void tst_ModelFile::savingTwiceGivesTheSameFileAndNoNew()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    cModel m;
    QVERIFY(m.read(kExample));
    QVERIFY(m.write(path));
    const QByteArray first = fileBytes(path);
    QVERIFY(m.write(path));
    QCOMPARE(fileBytes(path), first);
    QVERIFY(!QFile::exists(path + ".new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList("model.tfnet"));
}

void tst_ModelFile::plannerSettingsRoundTripInLinesNoOtherRuleMatches()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    // Kept outside the scope of the first model so that the settings read back can be compared
    // with the ones that were put in.
    tPlannerSettings settings;
    {
        cModel m;
        QVERIFY(m.read(kExample));
        // A type whose name holds a text the reader looks for, and a unit with a blank.
        m.dialog.addType("FORKLIFT", "GENTYPE");
        settings.typeCosts["FORKLIFT"] = {85.0, true};
        settings.typeCosts["Soil"] = {0.1, false};
        settings.production = tPlannerSettings::eProduction::Result;
        settings.productionName = "Loads";
        settings.unitName = "m3 soil;";
        settings.timeUnitsPerHour = 60.0;
        m.network.PlannerSettings() = settings;
        QVERIFY(m.write(path));
    }
    const QByteArray written = fileBytes(path);
    const QList<QByteArray> lines = written.split('\n');
    QStringList planner;
    for (const QByteArray &line : lines)
        if (line.startsWith("COSTRATE") || line.startsWith("PRODUCTION"))
            planner << QString::fromUtf8(line);
    // The name FORKLIFT and the unit are written as a % and two hex digits for each character, so
    // the 8 letters become 16 digits and the blank and semicolon of the unit cannot break up the
    // record. Soil and Loads stay plain; the flag is written as 1 or 0.
    QCOMPARE(planner, QStringList({"COSTRATE %464f524b4c494654 85 1;", "COSTRATE Soil 0.1 0;",
                                   "PRODUCTION RESULT Loads %6d3320736f696c3b 60;"}));
    // The keys before the ^ are looked for anywhere in a line, the ones after it only at the start
    // and followed by a blank or semicolon. A planner line matching either kind could be taken for
    // another record.
    static const QRegularExpression lookedFor(
        "COMBI |NORMAL |QUEUE |FUSIONQUEUE |CONSOLIDATOR |ASSEMBLER |DISASSEMBLER |FORK "
        "|DYNAFORK |RELEASELINK |DRAWLINK |FLOWLINK |<CODE>|SAVEPROPS|POSNODE|POSLINK"
        "|MKENOUGHCOND|MKENOUGHVALUE|MKSEED|MKNREPS|MKSTREAMS|MKTIMELIMIT|MKACTLIMIT|MKQLIMIT"
        "|RANKCOUNT|^(GENTYPE|CHARTYPE|COMPTYPE|DURATION|PRIORITY|SEMAPHORE|CONSOLIDATEWHEN"
        "|MKINITIALCONTENT|ENOUGH|DRAWAMT|DRAWUNTIL|DRAWORDER|DRAWWHERE|RELEASEAMT"
        "|RELEASEUNTIL|RELEASEORDER|RELEASEWHERE|STRENGTH)[ ;]");
    for (const QString &line : planner)
        QVERIFY2(!line.contains(lookedFor), qPrintable(line));

    cModel back;
    QVERIFY(back.read(path));
    // Compares the whole settings object, so the encoded names must have been turned back into the
    // original texts.
    QVERIFY(back.network.PlannerSettings() == settings);
    const QString again = dir.filePath("again.tfnet");
    QVERIFY(back.write(again));
    QCOMPARE(fileBytes(again), written);
}

// Builds a model with each node kind included above, all three kinds of link and both simple and
// compound types, saves it, reads it into a new model and saves that again. The values are checked
// in between, the two files at the end.
void tst_ModelFile::everyKindSurvivesARoundTrip()
{
    QTemporaryDir dir;
    const QString first = dir.filePath("first.tfnet");
    {
        cModel m;
        m.dialog.addType("Default", "GENTYPE");
        m.dialog.addType("Soil", "GENTYPE");
        m.dialog.addType("Truck", "COMPTYPE");
        m.dialog.addType("Pack", "COMPTYPE");
        m.dialog.setTypeSaveProps("Truck", "Load Speed ");
        cResType *truck = m.type("Truck");
        cResType *pack = m.type("Pack");
        auto &trucks = m.add<cTQQueue>("Trucks", QPointF(100, 100), truck);
        // The fusion queue stands for the queue Trucks, so a link drawn from it belongs to Trucks
        // in the engine while it starts at Alias on the screen.
        auto &alias = m.add<cTQFusionQueue>("Alias", QPointF(100, 300), "Alias", "Trucks");
        auto &load = m.add<cTQCombi>("Load", QPointF(200, 100));
        auto &haul = m.add<cTQNormal>("Haul", QPointF(300, 100));
        auto &gather = m.add<cTQConsolidator>("Gather", QPointF(400, 100));
        auto &fork = m.add<cTQFork>("Split", QPointF(500, 100), truck);
        auto &dyna = m.add<cTQDynafork>("Spread", QPointF(600, 100), truck);
        auto &parked = m.add<cTQQueue>("Parked", QPointF(700, 100), truck);
        auto &pack1 = m.add<cTQAssembler>("Packer", QPointF(200, 300), pack);
        auto &packs = m.add<cTQQueue>("Packs", QPointF(300, 300), pack);
        auto &open = m.add<cTQCombi>("Open", QPointF(400, 300));
        auto &unpack = m.add<cTQDisassembler>("Unpack", QPointF(500, 300), pack);
        load.SetPriorityText("2");
        haul.SetDurationText("Triangular(2,3,5)");
        gather.SetConditionText("Gather.TotInst>=3");
        trucks.SetInitialContentText("4");
        m.link(alias, 0, load, 0).SetDrawAmtText("1");
        // A release between two activities has no queue to take its type from, so the type is
        // given here.
        m.link(load, 19, haul, 14, m.type("Soil"));
        m.link(haul, 19, gather, 13, m.type("Soil"));
        m.link(gather, 11, fork, 4);
        m.link(fork, 0, dyna, 4).SetStrengthText("3");
        m.link(dyna, 0, parked, 8);
        m.link(load, 3, pack1, 2, pack);
        m.link(pack1, 0, packs, 8);
        m.link(packs, 0, open, 0);
        m.link(open, 19, unpack, 4);
        m.link(unpack, 2, trucks, 4);
        for (const auto &[name, element] : m.network.GetElements())
            cTQNetworkElement::fromElement(element.get())->writeTabs();
        // A condition typed on two lines is refused; the file holds the one in force.
        gather.setFieldText("CONSOLIDATEWHEN", "Gather.TotInst\n>=3");
        // The refusal is needed for the later check that the file has the condition on one line:
        // the text with the line break stays in the field only.
        QVERIFY_THROWS_EXCEPTION(cException, gather.readTabs());
        // The leading blanks and the extra empty line at the end are there to be lost: the text
        // read back below begins at SAVEVALUE and ends with a single newline.
        m.code.setPlainText("  SAVEVALUE Rate 4;\nPRINT log 'x';\n\n");
        QVERIFY(m.write(first));
    }
    cModel m;
    QVERIFY(m.read(first));
    // 12 nodes and 11 links.
    QCOMPARE(m.network.GetElements().size(), size_t(23));
    auto *truck = dynamic_cast<cResTypeCompound *>(m.type("Truck"));
    QVERIFY(truck && dynamic_cast<cResTypeGen *>(m.type("Soil")));
    // The engine type holds the properties as separate names, while the editor's record keeps the
    // text as typed, with the blank at its end.
    QCOMPARE(truck->GetSaveProps(), std::vector<std::string>({"Load", "Speed"}));
    QCOMPARE(m.dialog.findRecord("Truck")->saveProps, QString("Load Speed "));
    QCOMPARE(m.find<cTQQueue>("Trucks")->GetResType(), truck);
    QCOMPARE(m.find<cTQAssembler>("Packer")->GetResType(), m.type("Pack"));
    QCOMPARE(m.find<cTQCombi>("Load")->GetPriorityText(), std::string("2"));
    QCOMPARE(m.find<cTQConsolidator>("Gather")->GetConditionText(),
             std::string("Gather.TotInst>=3"));
    QCOMPARE(m.code.toPlainText(), QString("SAVEVALUE Rate 4;\nPRINT log 'x';\n"));
    // The code was not only loaded as text but also applied, which is what makes the value Rate
    // known to the network.
    QVERIFY(m.network.SaveValues().count("Rate"));
    // The 12 nodes took the serial numbers 1 to 12, so the first link, from Alias to Load, is
    // Link13 and the next, from Load to Haul, is Link14.
    auto *drawn = m.find<cTQLink>("Link13");
    QVERIFY(drawn);
    // The predecessor is the real queue; the checks after it make sure that the link was still
    // drawn back to the fusion queue and its point 0.
    QCOMPARE(drawn->GetPredecessor(), m.find<cNode>("Trucks"));
    QVERIFY(drawn->startAtFusionQueue());
    QCOMPARE(drawn->startFusionQueue(), m.find<cTQFusionQueue>("Alias"));
    QCOMPARE(drawn->startMarker()->attachedPoint(),
             m.find<cTQFusionQueue>("Alias")->connectionPointByIndex(0));
    auto *betweenActivities = m.find<cTQLink>("Link14");
    QCOMPARE(betweenActivities->GetKind(), int(cLink::KindRelease));
    QCOMPARE(betweenActivities->GetResType(), m.type("Soil"));
    for (const auto &[name, element] : m.network.GetElements())
        if (auto *link = dynamic_cast<cLink *>(element.get()))
            QVERIFY2(link->GetKind() <= cLink::KindFlow, name.c_str());
    const QString second = dir.filePath("second.tfnet");
    QVERIFY(m.write(second));
    QStringList expected = lines(fileBytes(first));
    // The condition in force was saved, not the two-line text that gather refused.
    QVERIFY(expected.contains("CONSOLIDATEWHEN Gather Gather.TotInst>=3;"));
    QCOMPARE(lines(fileBytes(second)), expected);
}

void tst_ModelFile::readerLineRules()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rules.tfnet");
    // Lines ending in CR LF and in LF are mixed on purpose. "DURATION BIGCOMBI " also contains
    // "COMBI ", which must not make the line create a second Combi.
    writeBytes(path, "COMPTYPE Truck;\r\n"
                     "SAVEPROPS Truck Load Speed;\r\n"
                     "COMBI BIGCOMBI;\r\n"
                     "COMBI SAVEPROPS2;\n"
                     "DURATION BIGCOMBI Uniform(3, 5) ;\n"
                     "DURATION SAVEPROPS2 7;\n");
    cModel m;
    QVERIFY(m.read(path));
    QCOMPARE(m.network.GetElements().size(), size_t(2)); // the DURATION lines create nothing
    // The blanks within and after the expression are dropped in reading.
    QCOMPARE(m.find<cTQCombi>("BIGCOMBI")->GetDurationText(), std::string("Uniform(3,5)"));
    QCOMPARE(m.dialog.findRecord("Truck")->saveProps, QString("Load Speed "));
    // A line holding "SAVEPROPS" anywhere is a saved-properties line only.
    QVERIFY(m.find<cTQCombi>("SAVEPROPS2")->GetDurationText() != std::string("7"));
    QVERIFY(m.write(path));
    // The writer puts a blank after each property, so one stands before the semicolon as well.
    QVERIFY(lines(fileBytes(path)).contains("SAVEPROPS Truck Load Speed ;"));
}

void tst_ModelFile::codeBlockEdges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("code.tfnet");
    {
        cModel m;
        m.dialog.addType("Default", "GENTYPE");
        QVERIFY(m.write(path));
        // Without any code the two markers still enclose an empty line, and reading that back
        // gives a single newline instead of an empty text.
        QVERIFY(fileBytes(path).contains("\n/<CODE>\n\n/<CODE>\n"));
    }
    {
        cModel m;
        QVERIFY(m.read(path));
        QCOMPARE(m.code.toPlainText(), QString("\n"));
    }
    // The closing marker is left out here: only the first of the two code lines ends up in the
    // code text.
    writeBytes(path, "GENTYPE Default;\n/<CODE>\nSAVEVALUE A 1;\nSAVEVALUE B 2;\n");
    cModel m;
    QVERIFY(m.read(path));
    QCOMPARE(m.code.toPlainText(), QString("SAVEVALUE A 1;\n"));
}

void tst_ModelFile::rankCountOnlyRaisesTheCounter_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("counter");
    // The counter stands at 7 before each reading. A 3 would hand out numbers already used, so it
    // changes nothing; 12 raises the counter; a line with two numbers is ignored.
    QTest::newRow("lower") << QByteArray("RANKCOUNT 3;") << 7;
    QTest::newRow("higher") << QByteArray("RANKCOUNT 12;") << 12;
    QTest::newRow("two numbers") << QByteArray("RANKCOUNT 12 13;") << 7;
}

void tst_ModelFile::rankCountOnlyRaisesTheCounter()
{
    QFETCH(QByteArray, line);
    QFETCH(int, counter);
    QTemporaryDir dir;
    writeBytes(dir.filePath("rank.tfnet"), line + "\n");
    cModel m;
    // The counter is shared by all elements, not held by the model, so it is set here, after the
    // model is made and just before the reading, to give each row the same start.
    cNetworkElement::SetSerialCounter(7);
    QVERIFY(m.read(dir.filePath("rank.tfnet")));
    QCOMPARE(cNetworkElement::GetSerialCounter(), counter);
}

void tst_ModelFile::incompleteLinksAreLeftOutWithOneMessage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("links.tfnet");
    cModel m;
    buildExample(m);
    // Loose has a start but no end and Free has neither, so both ways of being incomplete are
    // covered.
    auto &loose = m.add<cTQLink>("Loose", QPointF(500, 500));
    loose.connectStart(m.find<cTQQueue>("TrkWait"));
    m.add<cTQLink>("Free", QPointF(600, 600));
    cModalCatcher boxes;
    // Leaving out links does not make the save fail: it succeeds and shows one message for both of
    // them.
    QVERIFY(m.write(path));
    QCOMPARE(boxes.titles(), QStringList("Information."));
    QCOMPARE(boxes.texts(), QStringList("Incomplete links will not be written to file."));
    const QByteArray text = fileBytes(path);
    QVERIFY(!text.contains("Loose") && !text.contains("Free"));
    // The three links of the example are complete and still have their position lines.
    QCOMPARE(text.count("POSLINK"), 3);
}

// A file need not define "Default": a release link between two activities carries the type
// its line names from the start, so it attaches instead of waiting for one.
void tst_ModelFile::releaseBetweenActivitiesLoadsWithoutDefault()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("release.tfnet");
    // Only Crew is defined as a type, and the empty lines between the records must be passed over.
    writeBytes(path, "GENTYPE Crew;\nCOMBI Dig;\nNORMAL Haul;\n\n\n"
                     "RELEASELINK Link1 Dig Haul Crew;\n\nPOSLINK Link1 19 14 0 0;\n");
    cModel m;
    QVERIFY(m.read(path));
    auto *link = m.find<cTQLink>("Link1");
    QVERIFY(link);
    QCOMPARE(link->GetKind(), int(cLink::KindRelease));
    QCOMPARE(link->GetSuccessor(), m.find<cNode>("Haul"));
    QCOMPARE(link->GetResType(), m.type("Crew"));
    // The 14 is the second number of the POSLINK line, so the end was attached early enough for
    // its point to be set.
    QCOMPARE(link->endMarker()->attachedPoint()->index(), 14);
}

void tst_ModelFile::badLinesAreSkippedWhole_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("afterLine");
    // The number is the count of example lines that come before the bad one. It places the line
    // among the records where it would normally stand, so that it is skipped for its own fault and
    // not for its place.
    const std::pair<const char *, int> rows[] = {
        {"GENTYPE;", 2},
        {"QUEUE Q9;", 5},
        {"QUEUE Q9 Gravel;", 5},
        {"FORK F9;", 5},
        {"FUSIONQUEUE FQ9;", 5},
        {"FUSIONQUEUE FQ9 Load;", 5},
        {"DRAWLINK L9 SoilPile;", 10},
        {"DRAWLINK L9 SoilPile Nowhere;", 10},
        {"RELEASELINK L9 Load TrkWait Gravel;", 10},
        {"DURATION Nowhere 5;", 16},
        {"DURATION Load ;", 16},
        {"PRIORITY SoilPile 5;", 16},
        {"SEMAPHORE Link1 0;", 16},
        {"CONSOLIDATEWHEN Load 1;", 16},
        {"MKINITIALCONTENT Load 5;", 16},
        {"MKINITIALCONTENT TrkWait;", 16},
        {"ENOUGH SoilPile 1;", 27},
        {"DRAWAMT Nowhere 1;", 27},
        {"POSLINK Link1 99 3 0 0;", 56},
        {"POSLINK Link3 5 16 0 0;", 56},
        {"POSLINK Link1 1;", 56},
        {"POSLINK SoilPile 0 0 0 0;", 56},
        {"POSNODE Load 10;", 59},
        {"POSNODE Link1 5 5;", 59},
        {"POSNODE Nowhere 5 5;", 59},
        {"SAVEPROPS Gravel A B;", 59},
        {"SAVEPROPS;", 59},
        {"RANKCOUNT;", 59},
        {";;;", 59},
        // A key and a name and nothing after them leave no words for the later steps.
        {"DURATION POSNODE;", 59},
        {"CONSOLIDATEWHEN POSLINK;", 59},
        {"MKINITIALCONTENT RANKCOUNT;", 59},
    };
    // The bad line doubles as the name of its row, so a failure shows at once which line left a
    // trace.
    for (const auto &[line, after] : rows)
        QTest::newRow(line) << QString(line) << after;
}

void tst_ModelFile::badLinesAreSkippedWhole()
{
    QFETCH(QString, line);
    QFETCH(int, afterLine);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.tfnet");
    writeBytes(path, exampleWith(line, afterLine).toUtf8());
    cModel m;
    QVERIFY(m.read(path));
    QVERIFY(m.write(path));
    // The file saved from the model must equal the example without the inserted line: had the line
    // created, moved or changed anything that is saved, a difference would show here.
    QCOMPARE(lines(fileBytes(path)), lines(fileBytes(kExample)));
}

// The line is noted and its text waits in the field; the reading goes on to the end.
void tst_ModelFile::refusedExpressionIsNotedAndTheReadingGoesOn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("refused.tfnet");
    writeBytes(path, exampleWith("DURATION Load Uniform(3;", 16).toUtf8());
    cModel m;
    std::vector<tBadLine> bad;
    // Calls the reader directly because the list of bad lines is wanted here.
    QVERIFY(readModelFile(path, m.context, &bad));
    QCOMPARE(bad.size(), size_t(1));
    // Inserted after 16 lines, the refused line is number 17.
    QCOMPARE(bad[0].line, 17);
    QCOMPARE(bad[0].element, std::string("Load"));
    auto *load = m.find<cTQCombi>("Load");
    // The model keeps the duration of the example while the field shows the refused text, so the
    // user can correct it.
    QCOMPARE(load->GetDurationText(), std::string("Uniform(3,5)"));
    QCOMPARE(load->fieldText("DURATION"), QStringLiteral("Uniform(3"));
    // The other fields of the same element are filled as usual; one refused text does not hold
    // them back.
    QCOMPARE(load->fieldText("PRIORITY"), QStringLiteral("0"));
    QCOMPARE(m.find<cTQCombi>("Load")->pos(), QPointF(300, 200));
}

void tst_ModelFile::unreadableFileIsReported()
{
    cModel m;
    cModalCatcher boxes;
    // The folder does not exist either, so nothing can be opened. The reading has to return false
    // with one message and leave the model empty.
    QVERIFY(!m.read("/nonexistent/model.tfnet"));
    QCOMPARE(boxes.titles(), QStringList("Unable to open file"));
    QVERIFY(m.network.GetElements().empty());
}

void tst_ModelFile::failedSavesKeepTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    // The old file differs from the model to be saved, so a save that touched it would show.
    writeBytes(path, "GENTYPE Old;\n");
    cModel m;
    QVERIFY(m.read(kExample));
    {
        // With write permission gone from the folder, no new file can be created in it or renamed
        // over the old one.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        cPermissionsBind bind;
        cModalCatcher boxes;
        // The result is kept instead of checked at once: QVERIFY and QSKIP leave the function, and
        // the folder would then stay read-only and could not be cleaned up.
        const bool written = m.write(path);
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        // A process run as root is normally not held back by permission bits, in which case a
        // successful save would prove nothing; the test is then skipped.
        if (!bind.ok())
            QSKIP("cannot make permissions bind this process");
        QVERIFY(!written);
        QCOMPARE(boxes.titles(), QStringList("Unable to open file"));
    }
    QCOMPARE(fileBytes(path), QByteArray("GENTYPE Old;\n"));
    // A link planted at the temporary name is not followed: the save goes to the model.
    QVERIFY(QFile::link("/dev/full", path + ".new"));
    // Writes to /dev/full fail for lack of space, so a save that went through the link could not
    // succeed. No message and the full example in the file show that it did not.
    cModalCatcher boxes;
    QVERIFY(m.write(path));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(lines(fileBytes(path)), lines(fileBytes(kExample)));
    // The link itself is left where it was, neither replaced nor removed by the save.
    QVERIFY(QFileInfo(path + ".new").isSymLink());
}

// The application object set up here is needed before any editor item or dialog can be made.
QTEST_MAIN(tst_ModelFile)
#include "tst_modelfile.moc"
