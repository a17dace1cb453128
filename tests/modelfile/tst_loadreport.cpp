// What reaches the file and what comes back: a text an element refused never reaches the file
// but stays, marked, in its field; a file with bad lines opens with the rest of the model and
// a report of each; a file that is no model is refused; and whatever the dialogs were given,
// a saved model opens again as it was.
#include "../support/cModalCatcher.h"
#include "fixture_model.h"

#include "editor/cTQCombi.h"
#include "editor/cTQConsolidator.h"
#include "editor/cTQNormal.h"
#include "editor/cTQQueue.h"
#include "engine/cException.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeConsolidator.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <random>
#include <sys/stat.h>

namespace {

// The expression keys of each kind, as the file names them.
QStringList keysOf(const cNetworkElement &element)
{
    // The kinds are told apart by dynamic cast. Both modelSignature and the random edits walk
    // these lists, so a key missing here is neither edited nor compared, and a key added here
    // needs an answer in inForce. An element that matches no cast falls through to the empty list.
    if (dynamic_cast<const cNodeActCombi *>(&element))
        return {"DURATION", "PRIORITY", "SEMAPHORE"};
    if (dynamic_cast<const cTQNormal *>(&element))
        return {"DURATION"};
    if (dynamic_cast<const cTQQueue *>(&element))
        return {"MKINITIALCONTENT"};
    if (dynamic_cast<const cNodeConsolidator *>(&element))
        return {"CONSOLIDATEWHEN"};
    if (dynamic_cast<const cLink *>(&element))
        return {"ENOUGH",     "DRAWUNTIL",    "DRAWAMT",      "DRAWORDER",    "DRAWWHERE",
                "RELEASEAMT", "RELEASEUNTIL", "RELEASEORDER", "RELEASEWHERE", "STRENGTH"};
    return {};
}

// Gives the text the model itself uses for a key, not what the field shows. The two differ while a
// refused text waits in the field, and only the one in force belongs in the comparison of two
// models.
QString inForce(cNetworkElement &element, const QString &key)
{
    const std::string k = key.toStdString();
    if (auto *link = dynamic_cast<cLink *>(&element))
        return QString::fromStdString(link->GetExpressionText(k));
    if (auto *combi = dynamic_cast<cNodeActCombi *>(&element)) {
        if (k == "PRIORITY")
            return QString::fromStdString(combi->GetPriorityText());
        if (k == "SEMAPHORE")
            return QString::fromStdString(combi->GetSemaphoreText());
        // DURATION is the one key of a Combi left after the two tests above. Any other key would
        // land here too, so a new Combi key needs its own branch or it would be compared by its
        // duration.
        return QString::fromStdString(combi->GetDurationText());
    }
    if (auto *normal = dynamic_cast<cTQNormal *>(&element))
        return QString::fromStdString(normal->GetDurationText());
    if (auto *queue = dynamic_cast<cTQQueue *>(&element))
        return QString::fromStdString(queue->GetInitialContentText());
    if (auto *consolidator = dynamic_cast<cNodeConsolidator *>(&element))
        return QString::fromStdString(consolidator->GetConditionText());
    return {};
}

// The model as a file keeps it: names, kinds, types, positions and every expression in force,
// without the blanks and semicolons a file drops.
QStringList modelSignature(cModel &m)
{
    // With blanks and semicolons gone, "Uniform(3, 5)" and "Uniform(3,5)" give the same signature.
    // Without this a text typed with blanks would differ from its own copy read back from the
    // file.
    static const QRegularExpression dropped(QStringLiteral("[ ;]"));
    QStringList lines;
    for (const auto &[name, element] : m.network.GetElements()) {
        QString line = QString::fromStdString(name + " " + element->GetKeyword());
        // Positions are added for nodes only; a link is compared by its name, keyword and
        // expressions, so a change in where it is attached does not show here.
        if (auto *node = dynamic_cast<cTQNode *>(element.get()))
            line += QStringLiteral(" at %1,%2").arg(node->pos().x()).arg(node->pos().y());
        for (const QString &key : keysOf(*element))
            line += " " + key + "=" + inForce(*element, key).remove(dropped);
        lines << line;
    }
    return lines;
}

void writeText(const QString &path, const QByteArray &text)
{
    writeBytes(path, text);
}

// A queue, a Combi and a Normal joined by a draw and a release link, and a Consolidator.
void buildSmallModel(cModel &m)
{
    // The type must exist before the queue, which is handed the pointer that m.type looks up by
    // name.
    m.dialog.addType("Default", "GENTYPE");
    auto &queue = m.add<cTQQueue>("Trucks", QPointF(100, 100), m.type("Default"));
    auto &combi = m.add<cTQCombi>("Load", QPointF(250, 100));
    auto &normal = m.add<cTQNormal>("Haul", QPointF(400, 100));
    m.add<cTQConsolidator>("Gather", QPointF(400, 250));
    // The numbers pick the connection point at each end: the draw link leaves the queue at point 2
    // and enters the Combi at point 3.
    m.link(queue, 2, combi, 3);
    m.link(combi, 2, normal, 3);
    // The setter changes the value in force; writeTabs then shows it in the field, so that a later
    // readTabs starts from "3".
    queue.SetInitialContentText("3");
    queue.writeTabs();
}

} // namespace

// The tests share no members: each one makes its own models and temporary folder, so that a file
// is the only thing carried from one model to the next.
class tst_LoadReport : public QObject
{
    Q_OBJECT

private slots:
    void refusedTextStaysMarkedAndNeverReachesTheFile();
    void savedModelOpensAgainWhateverTheDialogsWereGiven();
    void badLinesAreReportedAndTheRestLoads();
    void whatIsNoModelIsRefused();
};

// Follows one refused text through each way it could leak out: the exception, the field, the
// label, a redisplay of the panel, the saved file, Cancel and a corrected entry.
void tst_LoadReport::refusedTextStaysMarkedAndNeverReachesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tfnet");
    {
        // The scope ends the first model before the file is opened again below, so the value found
        // there can only have come from the file.
        cModel m;
        buildSmallModel(m);
        auto *haul = m.find<cTQNormal>("Haul");
        // A good value is put in force first, so there is something for the refusal to leave
        // untouched. The next line changes only what is typed in the field.
        haul->SetDurationText("5");
        haul->setFieldText("DURATION", "Uniform(3,");
        try {
            haul->readTabs();
            QFAIL("the text was taken");
        } catch (const cException &e) {
            // "Uniform(3," has 10 characters, so character 11 is the place just past the end,
            // where the closing bracket is missed.
            QCOMPARE(e.GetMessage(),
                     std::string("Unbalanced brackets in 'Uniform(3,' at character 11"));
        }
        QCOMPARE(haul->fieldText("DURATION"), QStringLiteral("Uniform(3,"));
        QVERIFY(haul->hasRefusals());
        QCOMPARE(haul->GetDurationText(), std::string("5"));
        // The last line of the label shows the duration, and it must be the one in force, not the
        // refused text.
        QVERIFY(haul->labelText().endsWith("\n5"));
        // Showing the panel again keeps what the user typed, marked.
        haul->writeTabs();
        QCOMPARE(haul->fieldText("DURATION"), QStringLiteral("Uniform(3,"));
        QVERIFY(m.write(path));
        // The save is made while the field still holds the refused text, so this shows that the
        // writer takes the value in force and not the field.
        QVERIFY(fileBytes(path).contains("DURATION Haul 5;\n"));
        QVERIFY(!fileBytes(path).contains("Uniform(3,"));
        // Cancel shows the model's value again; a fixed text is taken and clears the mark.
        haul->buttonBox()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(haul->fieldText("DURATION"), QStringLiteral("5"));
        QVERIFY(!haul->hasRefusals());
        haul->setFieldText("DURATION", "Uniform(3,");
        // Refused a second time, so that the mark is set again and the corrected text below has
        // something to clear.
        QVERIFY_THROWS_EXCEPTION(cException, haul->readTabs());
        haul->setFieldText("DURATION", "Uniform(3,7)");
        haul->readTabs();
        QVERIFY(!haul->hasRefusals());
    }
    cModel reread;
    QVERIFY(reread.read(path));
    // "Uniform(3,7)" was accepted after the save and never written, so the file still gives 5.
    QCOMPARE(reread.find<cTQNormal>("Haul")->GetDurationText(), std::string("5"));
}

// Random edits through the dialogs' own operations, refused ones among them, then a save and
// an open in a fresh model, which must hold what the first held.
void tst_LoadReport::savedModelOpensAgainWhateverTheDialogsWereGiven()
{
    // The list mixes texts that are well formed, texts with broken brackets or operators, an empty
    // one, names the model does not have, and texts such as "a;b" or "DURATION 4" that look like
    // parts of a file record.
    const QStringList texts = {"1",
                               "Uniform(3,5)",
                               "Uniform(3, 5)",
                               " 7 ",
                               "2*3+1",
                               "0",
                               "Trucks.CurCount",
                               "Normal(10,2)",
                               "Uniform(3,",
                               "3+",
                               "",
                               "1+2)",
                               ")(",
                               "a;b",
                               "1/0",
                               "DURATION 4",
                               "No.Such",
                               "[1",
                               "PredNode.CurCount",
                               "nDraws"};
    const QStringList names = {"Haul", "Load", "Trucks", "bad name", "", "Moved", "X1"};
    QTemporaryDir dir;
    // The fixed seed repeats the same edits in each run, so a failing round can be replayed. The
    // standard fixes the sequence of mt19937, and plain remainders are used since the library's
    // distributions may differ between platforms.
    std::mt19937 random(20261231);
    for (int round = 0; round < 20; ++round) {
        const QString path = dir.filePath(QStringLiteral("model%1.tfnet").arg(round));
        // Declared outside the inner scope because the signature has to outlive the model it was
        // taken from.
        QStringList saved;
        {
            cModel m;
            buildSmallModel(m);
            cModalCatcher boxes; // naming errors
            for (int edit = 0; edit < 30; ++edit) {
                const auto &elements = m.network.GetElements();
                // The iterator is taken anew for each edit, since an edit may rename an element.
                // The small model has four nodes and two links, so the remainder is never taken by
                // zero.
                auto it = std::next(elements.begin(), random() % elements.size());
                auto *item = cTQNetworkElement::fromElement(it->second.get());
                // The fields are filled from the model before some are overwritten, so that the
                // keys left alone are read back with their own values.
                item->writeTabs();
                for (const QString &key : keysOf(*it->second))
                    if (random() % 2)
                        item->setFieldText(key.toStdString(), texts[random() % texts.size()]);
                // About one edit in four on a node also types a name, which may be empty, hold a
                // blank or belong to another element. Links are not nodes and keep their names.
                if (auto *node = dynamic_cast<cTQNode *>(item); node && random() % 4 == 0)
                    if (auto *nameEdit = node->dialog()->findChild<QLineEdit *>("nameEdit"))
                        nameEdit->setText(names[random() % names.size()]);
                // A refusal is an expected outcome here, not a failure. What counts is the state
                // it leaves, which the signature below records.
                try {
                    item->readTabs();
                } catch (const cException &) { }
            }
            saved = modelSignature(m);
            QVERIFY(m.write(path));
        }
        cModel reread;
        std::vector<tBadLine> bad;
        QVERIFY(readModelFile(path, reread.context, &bad));
        // An empty list means the reader accepted each line the writer made; a refused text that
        // had slipped into the file would be named in the failure message.
        QVERIFY2(bad.empty(), loadReportText(path.toStdString(), bad).c_str());
        QCOMPARE(modelSignature(reread), saved);
    }
}

// One file holds good and bad lines side by side, so that each bad one has to be reported without
// harm to the good ones around it.
void tst_LoadReport::badLinesAreReportedAndTheRestLoads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.tfnet");
    // The trailing numbers are the line numbers the report must give. Inserting or removing a line
    // here shifts the entries of the expected table below.
    writeText(path, "GENTYPE Default;\n"             // 1
                    "COMBI Load;\n"                  // 2
                    "NORMAL Haul;\n"                 // 3
                    "QUEUE Trucks Default;\n"        // 4
                    "QUEUE Soil Gravel;\n"           // 5 unknown type
                    "COMBI Load;\n"                  // 6 name used
                    "DRAWLINK Link1 Trucks Load;\n"  // 7
                    "DRAWLINK Link2 Nowhere Load;\n" // 8 unknown end
                    "DURATION Haul Uniform(3,;\n"    // 9 refused
                    "DURATION Load 4;\n"             // 10
                    "PRIORITY Haul 1;\n"             // 11 not a Combi
                    "MKINITIALCONTENT Ghost 3;\n"    // 12 no element
                    "DRAWAMT Link1 3+;\n"            // 13 refused
                    "WHATEVER x;\n"                  // 14 unknown key
                    "POSLINK Link1 0 99 0 0;\n"      // 15 no such point
                    "POSNODE Load 300 200;\n"        // 16
                    "POSNODE Haul 400;\n"            // 17 too short
                    "RANKCOUNT 9;\n");               // 18
    cModel m;
    std::vector<tBadLine> bad;
    QVERIFY(readModelFile(path, m.context, &bad));
    struct Expected
    {
        int line;
        const char *element;
        const char *reason;
    };
    // The second COMBI Load is reported yet still makes an element, under a generated name: Load,
    // Haul and Trucks came before it, hence Combi4. The line for Soil made no element and took no
    // number.
    const Expected expected[] = {
        {5, "Soil", "no resource type Gravel was defined before"},
        {6, "Load", "the name is already used; the element is named Combi4"},
        {8, "Link2", "no node Nowhere was defined before"},
        {9, "Haul", "Unbalanced brackets in 'Uniform(3,' at character 11"},
        {11, "Haul", "Haul is not a Combi"},
        {12, "Ghost", "no element Ghost was defined before"},
        {13, "Link1", "Incorrect number of arguments for operator or function in:3+"},
        {14, "x", "WHATEVER is not a record of a model file"},
        {15, "Link1", "the link has no connection points 0 and 99"},
        {17, "Haul", "a position needs a node name and two numbers"},
    };
    // This has to come before the loop: QCOMPARE leaves the test on a mismatch, so a longer list
    // of bad lines cannot index past the end of the expected table.
    QCOMPARE(bad.size(), std::size(expected));
    for (std::size_t i = 0; i < bad.size(); ++i) {
        QCOMPARE(bad[i].line, expected[i].line);
        QCOMPARE(bad[i].element, std::string(expected[i].element));
        QCOMPARE(bad[i].reason, std::string(expected[i].reason));
    }
    // The rest of the model is there; the refused texts wait, marked, in their fields.
    QCOMPARE(m.find<cTQCombi>("Load")->GetDurationText(), std::string("4"));
    QCOMPARE(m.find<cTQCombi>("Load")->pos(), QPointF(300, 200));
    QVERIFY(m.find<cTQQueue>("Trucks") && m.find<cTQLink>("Link1"));
    auto *haul = m.find<cTQNormal>("Haul");
    QCOMPARE(haul->fieldText("DURATION"), QStringLiteral("Uniform(3,"));
    QVERIFY(haul->hasRefusals());
    QCOMPARE(m.find<cTQLink>("Link1")->fieldText("DRAWAMT"), QStringLiteral("3+"));
    QVERIFY(!m.find<cTQCombi>("Load")->hasRefusals());
    QCOMPARE(cNetworkElement::GetSerialCounter(), 9);
    const QString report = QString::fromStdString(loadReportText(path.toStdString(), bad));
    // The heading names the file without its folder, although the full path was passed in.
    QVERIFY(report.startsWith("Lines of bad.tfnet that could not be loaded"));
    QVERIFY(report.contains("\nLine 9, Haul: Unbalanced brackets in 'Uniform(3,' at character 11"));
}

void tst_LoadReport::whatIsNoModelIsRefused()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.tfnet");
    // Opening a pipe for reading normally waits until something opens it for writing, so a reader
    // that did not look at the kind of file first would hang here.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString text = dir.filePath("notes.tfnet");
    writeText(text, "root:x:0:0:root:/root:/bin/bash\nhello world\n");
    const struct
    {
        QString path;
        QString reason;
    } cases[] = {
        {fifo, "pipe.tfnet is not a regular file."},
        {"/dev/zero", "zero is not a regular file."},
        {text, "notes.tfnet holds no model records."},
        {dir.filePath("absent.tfnet"), "No such file or directory"},
    };
    for (const auto &c : cases) {
        cModel m;
        // A new catcher for each case keeps the lists of titles and texts to the one message that
        // case should give.
        cModalCatcher boxes;
        QVERIFY2(!m.read(c.path), qPrintable(c.path));
        QCOMPARE(boxes.titles(), QStringList("Unable to open file"));
        QCOMPARE(boxes.texts(), QStringList(c.reason));
        // A refused file must leave the network as empty as it was, with no elements from a
        // partial reading.
        QVERIFY(m.network.GetElements().empty());
    }
}

// QTEST_MAIN sets up the application object that the items and dialogs need. The include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_LoadReport)
#include "tst_loadreport.moc"
