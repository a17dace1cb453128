// End-to-end scenarios as a planner works: a model built by hand through the palette, the
// panels and the dialogs, run, saved, reopened, animated, paused, stopped, edited between runs
// and taken apart again. Everything goes through the widgets: drops on the view, mouse drags
// of link ends, typing into the panels and the dialogs, the window's actions.
#include "appTestSupport.h"
#include "planner.h"

#include "app/cResultsWindow.h"
#include "app/tfApp.h"
#include "editor/cDialogRes.h"
#include "editor/cTQElemIcon.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQLink.h"
#include "editor/cTQNode.h"
#include "editor/cTQPackNode.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"
#include "editor/tLinkCP.h"
#include "engine/cHomogHolder.h"
#include "engine/cNodeActCombi.h"
#include "engine/cResType.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

// Calls back once per pause of a run, from the event processing the pause does.
class PauseWatch : public QObject
{
public:
    // The callback receives the index of the pause, starting from 0. The window is held by
    // reference and must outlive the watch.
    PauseWatch(tfApp &window, std::function<void(int)> atPause)
        : m_window(window)
        , m_atPause(std::move(atPause))
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(1);
    }
    int pauses = 0;

private:
    void poll()
    {
        if (!m_window.IsPaused()) {
            // Seeing the run go on arms the watch for the next pause; without that a second halt
            // would pass for the first one.
            m_inPause = false;
            return;
        }
        if (m_inPause)
            return;
        m_inPause = true;
        // The counter is raised before the callback starts, which still gets the old value. After
        // the run it holds the number of pauses.
        m_atPause(pauses++);
    }

    tfApp &m_window;
    std::function<void(int)> m_atPause;
    QTimer m_timer;
    bool m_inPause = false;
};

// Looks the row up by the name in column 0, so that tests do not depend on the order of rows. A
// missing row yields a text naming it, which makes a comparison fail with a readable message and
// turns into 0 as a number.
QString cell(QTableWidget *table, const QString &rowName, int column)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == rowName)
            return table->item(row, column)->text();
    return QStringLiteral("<no row %1>").arg(rowName);
}

// The cells come row by row, so two tables with the same rows in another order give different
// lists.
QStringList allCells(QTableWidget *table)
{
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
    return cells;
}

// Everything a results window shows, to compare two runs.
QStringList figures(cResultsWindow *results)
{
    // A missing window gives a list with one telling entry instead of a null access.
    if (!results)
        return {QStringLiteral("no results window")};
    // The summary is entry 0 and the cells of both tables follow; a test that sorts the cells
    // relies on this.
    return QStringList{QString::fromStdString(results->content().summary)} +
           allCells(results->queueTable()) + allCells(results->activityTable());
}

// Reads the end time out of the summary text. The label "SimTime = " is 10 characters long, so the
// number starts 10 after its position and runs to the line break: "SimTime = 15" gives 15.
double simTimeOf(cResultsWindow *results)
{
    const QString summary = QString::fromStdString(results->content().summary);
    const qsizetype at = summary.indexOf(QStringLiteral("SimTime = "));
    return summary.mid(at + 10).section(QLatin1Char('\n'), 0, 0).toDouble();
}

// The earthmoving model, built by hand: four trucks, one loader, a pile of 400 units of
// soil loaded 8 at a time; the run ends once 160 units are dumped (20 loads).
struct Earthmoving
{
    // Borrowed from the window like the links below. They are of no use once New has cleared the
    // model or the element has been deleted.
    cTQNetworkElement *trkWait, *loaderIdle, *soilPile, *dumped, *load, *haul, *back;

    // The order matters: types are added first because the panels choose them by name, and nodes
    // are set up before links join them, so that a link can take its type from a queue.
    explicit Earthmoving(Planner &p)
    {
        p.addTypes({QStringLiteral("Loader"), QStringLiteral("Truck"), QStringLiteral("Soil")});
        trkWait = p.drop(QStringLiteral("Queue"), {100, 320});
        loaderIdle = p.drop(QStringLiteral("Queue"), {260, 80});
        soilPile = p.drop(QStringLiteral("Queue"), {100, 160});
        dumped = p.drop(QStringLiteral("Queue"), {480, 80});
        load = p.drop(QStringLiteral("Combi"), {260, 240});
        haul = p.drop(QStringLiteral("NormalAct"), {480, 240});
        back = p.drop(QStringLiteral("NormalAct"), {480, 400});
        // The trucks start in this queue, pass through Load, Haul and Return and come back here.
        p.setUp(trkWait, QStringLiteral("TrkWait"), "initialContentEdit", QStringLiteral("4"),
                QStringLiteral("Truck"));
        p.setUp(loaderIdle, QStringLiteral("LoaderIdle"), "initialContentEdit", QStringLiteral("1"),
                QStringLiteral("Loader"));
        p.setUp(soilPile, QStringLiteral("SoilPile"), "initialContentEdit", QStringLiteral("400"),
                QStringLiteral("Soil"));
        // No field name is passed, so the queue keeps its own initial content; only name and type
        // are set.
        p.setUp(dumped, QStringLiteral("Dumped"), nullptr, QString(), QStringLiteral("Soil"));
        // The bounds of these random durations are what the checks on the finished run are built
        // on: 3 to 5 here, 10 to 16 for Haul and at most 12 for Return.
        p.setUp(load, QStringLiteral("Load"), "durationEdit", QStringLiteral("Uniform(3,5)"));
        p.setUp(haul, QStringLiteral("Haul"), "durationEdit",
                QStringLiteral("Triangular(10,12,16)"));
        p.setUp(back, QStringLiteral("Return"), "durationEdit",
                QStringLiteral("Triangular(8,9,12)"));

        // Tests and the lines below address the links by position: 0 to 2 lead into Load, 3 to 5
        // out of it, 6 joins Haul to Return and 7 brings the truck back.
        links = {p.connect(trkWait, load),  p.connect(loaderIdle, load),
                 p.connect(soilPile, load), p.connect(load, loaderIdle),
                 p.connect(load, haul),     p.connect(load, dumped),
                 p.connect(haul, back),     p.connect(back, trkWait)};
        // Each load takes 8 units from the pile. The 400 units would do for 50 loads, so the pile
        // cannot run out before the 20 that end the run.
        p.setUpLink(links[2], "DRAWAMT", QStringLiteral("8"));
        // Neither end of this link is a queue that could give it a type, so Truck is named here;
        // the same holds for the link from Haul to Return.
        p.setUpLink(links[4], "RELEASEAMT", QStringLiteral("1"), QStringLiteral("Truck"));
        // Load puts down the 8 units it drew, so 20 loads bring 160.
        p.setUpLink(links[5], "RELEASEAMT", QStringLiteral("8"));
        p.setUpLink(links[6], "RELEASEAMT", QStringLiteral("1"), QStringLiteral("Truck"));
        // The fixed seed makes the random durations repeat, which the tests need to compare one
        // run with the next. The condition ends the run as soon as the dumped soil reaches 160.
        p.writeCode({QStringLiteral("SEED 2024;"),
                     QStringLiteral("SIMULATECONDITION Dumped.CurCount>=160;")});
    }

    std::vector<cTQLink *> links;
};

// The figures an earthmoving run must show, whatever the random durations were.
void checkEarthmovingFigures(cResultsWindow *results,
                             const QString &truckType = QStringLiteral("Truck"))
{
    // A failing check leaves just this function, so the calling test goes on, marked as failed.
    QVERIFY(results && results->isVisible() && results->isSingle());
    QTableWidget *queues = results->queueTable();
    QTableWidget *activities = results->activityTable();
    QCOMPARE(cell(queues, "Dumped", 1), QStringLiteral("Soil"));
    QCOMPARE(cell(queues, "Dumped", 2), QStringLiteral("160.00"));
    // The pile began with 400 and lost 20 times 8, which leaves 240.
    QCOMPARE(cell(queues, "SoilPile", 2), QStringLiteral("240.00"));
    // The run ends as the last load is dumped, when the loader has come back and has not been
    // taken again.
    QCOMPARE(cell(queues, "LoaderIdle", 2), QStringLiteral("1.00"));
    QCOMPARE(cell(queues, "TrkWait", 1), truckType);
    QCOMPARE(cell(activities, "Load", 1), QStringLiteral("20"));
    const double loadDuration = cell(activities, "Load", 3).toDouble();
    QVERIFY2(loadDuration >= 3 && loadDuration <= 5, qPrintable(cell(activities, "Load", 3)));
    const double haulDuration = cell(activities, "Haul", 3).toDouble();
    QVERIFY2(haulDuration >= 10 && haulDuration <= 16, qPrintable(cell(activities, "Haul", 3)));
    // The run stops at the end of the twentieth load, so the twentieth haul need not be in the
    // count.
    QVERIFY(cell(activities, "Haul", 1).toInt() >= 19);
    // 20 loads of at least 3 each; four trucks, each cycle at most 5 + 16 + 12.
    const double end = simTimeOf(results);
    // One loader makes the loads follow each other: 20 times 3 is 60. At the top, 20 loads by four
    // trucks are five rounds of at most 33, which is 165, and 5 for one more long load gives 170.
    QVERIFY2(end >= 60 && end <= 5 * 33 + 5, results->content().summary.c_str());
}

// The resources dialog from its button: the type clicked in the list, renamed, OK.
void renameType(Planner &p, const QString &from, const QString &to)
{
    // The dialog does not block: trigger() returns and the steps below work on the open dialog.
    // That is what lets a test call this in the middle of a paused run.
    p.action("resourcesAction")->trigger();
    cDialogRes *dialog = p.w.resourcesDialog();
    const QList<QListWidgetItem *> found = dialog->typeList()->findItems(from, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    // The click goes to the viewport, since the rectangle of an item is given in the viewport's
    // coordinates.
    QTest::mouseClick(dialog->typeList()->viewport(), Qt::LeftButton, {},
                      dialog->typeList()->visualItemRect(found.first()).center());
    Planner::type(dialog->nameEdit(), to);
    // Return hands the typed name over before OK closes the dialog.
    QTest::keyClick(dialog->nameEdit(), Qt::Key_Return);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
}

} // namespace

// Each scenario starts with its own Planner and so with a fresh window.
class tst_Scenarios : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void buildRunSaveReopenRunAgain();
    void animatedRunHaltsResumesAndStops();
    void editingDuringAndAfterARun();
    void everyNodeKindMultisimThenTakenApart();
    void badInputsThroughTheDialogs();
};

// The figures of a run are kept as text, the model is saved, cleared and opened again, and a
// second run must give the same figures. This holds only if the file carries the network, the
// settings of the links and the code with its seed.
void tst_Scenarios::buildRunSaveReopenRunAgain()
{
    Planner p;
    Earthmoving model(p);
    for (cTQLink *link : model.links) {
        // The ends are checked twice, in the model and on the drawn markers, because a link could
        // look attached without being so and the other way round.
        QVERIFY(link && link->GetPredecessor() && link->GetSuccessor());
        QVERIFY(link->startMarker()->attachedPoint() && link->endMarker()->attachedPoint());
    }
    // The keyword follows from the ends: a link from a queue into a combi draws, a link out of an
    // activity releases.
    QCOMPARE(QString::fromStdString(model.links[0]->GetKeyword()), QStringLiteral("DRAWLINK"));
    QCOMPARE(QString::fromStdString(model.links[7]->GetKeyword()), QStringLiteral("RELEASELINK"));
    // Nobody chose a type for this link; it came from the queue it leads to.
    QCOMPARE(model.links[7]->GetResType(), p.w.FindResType("Truck"));

    // run() gives the texts of the boxes that came up, so an empty list means that the run ended
    // without a message.
    QCOMPARE(p.run(), QStringList());
    QCOMPARE(p.status(), QStringLiteral("Status: Edit mode."));
    checkEarthmovingFigures(p.lastResults());
    const QStringList firstRun = figures(p.lastResults());
    // The picture is left in the temporary directory for a person to look at; no check depends on
    // it.
    p.w.grab().save(QDir::temp().filePath(QStringLiteral("tallyflow_earthmoving.png")));

    const QString path = p.dir.filePath(QStringLiteral("earthmoving.tfnet"));
    {
        // The file dialog opens inside trigger(), so the answer has to be ready before. The block
        // ends this answerer before the next one is made.
        ModalAnswerer chooser({{QMessageBox::Ok, path}});
        p.action("saveAsAction")->trigger();
        QCOMPARE(chooser.count(), 1);
    }
    QVERIFY(QFile::exists(path));
    // The [*] is Qt's placeholder for the modified mark, and windowTitle() returns it as it was
    // set.
    QCOMPARE(p.w.windowTitle(), QStringLiteral("earthmoving.tfnet[*] - TALLYFLOW"));
    {
        // The model has just been saved, so New has nothing to ask. Were a question to come, the
        // count would tell.
        ModalAnswerer noQuestions(QMessageBox::Cancel);
        p.action("newAction")->trigger();
        QCOMPARE(noQuestions.count(), 0);
    }
    // The pointers in model are not used from here on: the window has been emptied, and opening
    // the file makes new elements.
    QVERIFY(p.w.GetElements().empty());
    QVERIFY(p.w.findChild<QTextEdit *>("codeEditor")->toPlainText().isEmpty());
    {
        ModalAnswerer chooser({{QMessageBox::Ok, path}});
        p.action("openAction")->trigger();
        QCOMPARE(chooser.titles(), QStringList({"Open TALLYFLOW Model"}));
    }
    // Seven nodes and eight links.
    QCOMPARE(p.w.GetElements().size(), std::size_t(15));
    QCOMPARE(p.run(), QStringList());
    QCOMPARE(figures(p.lastResults()), firstRun);
}

void tst_Scenarios::animatedRunHaltsResumesAndStops()
{
    Planner p;
    Earthmoving model(p);
    // The click toggles the box, so it relies on animation being off in a fresh window.
    QTest::mouseClick(p.w.findChild<QCheckBox *>("animateBox"), Qt::LeftButton);
    p.w.findChild<QSlider *>("speedSlider")->setValue(99); // 10 ms per step
    QVERIFY(p.w.settings().animate);
    QCOMPARE(p.w.settings().animationDelay, 10);
    auto *timeBox = p.w.findChild<QCheckBox *>("timeBox");
    QTest::mouseClick(timeBox, Qt::LeftButton);
    Planner::type(p.w.findChild<QLineEdit *>("timeValueField"), QStringLiteral("30"));

    QStringList clocks;
    bool actionsRightWhilePaused = true;
    ModalAnswerer boxes(QMessageBox::Ok);
    // The first pause is resumed and the second is stopped, so one run covers both ways out of a
    // halt.
    PauseWatch watch(p.w, [&](int pause) {
        clocks << p.clock();
        // Read before either action is triggered, because both change the states.
        actionsRightWhilePaused &= p.action("runAction")->isEnabled() &&
                                   p.action("stopAction")->isEnabled() &&
                                   !p.action("pauseAction")->isEnabled();
        if (pause == 0)
            p.action("runAction")->trigger(); // resume: Time= still holds, so it halts again
        else
            p.action("stopAction")->trigger();
    });
    p.action("runAction")->trigger();

    // Checked first, as the clocks are read by index below and need two entries.
    QCOMPARE(watch.pauses, 2);
    QVERIFY(actionsRightWhilePaused);
    // The first halt comes at the first clock of 30 or more. The second must be later, which shows
    // that resuming moved the run on instead of halting again at the same time.
    QVERIFY2(clocks[0].toDouble() >= 30 && clocks[1].toDouble() > clocks[0].toDouble(),
             qPrintable(clocks.join(' ')));
    QCOMPARE(boxes.titles(), QStringList({"Information"}));
    QCOMPARE(boxes.text(),
             QStringLiteral("Simulation stopped.\nSimulation was stopped by user.\n"));
    QVERIFY(p.resultsWindows().isEmpty());
    QCOMPARE(p.status(), QStringLiteral("Status: Edit mode."));
    QCOMPARE(p.w.GetRunning(), 0);
    QVERIFY(p.action("runAction")->isEnabled());
    QVERIFY(!p.action("pauseAction")->isEnabled() && !p.action("stopAction")->isEnabled());
    // A stop can come in the middle of an animation step, so each element is checked for a
    // highlight left behind.
    for (const auto &[name, element] : p.w.GetElements())
        QCOMPARE(cTQNetworkElement::fromElement(element.get())->highlightState(), 0);

    // Back to editing: a click opens the panel with its fields enabled, and OK applies.
    p.click(model.load->scenePos());
    QVERIFY(model.load->dialog()->isVisible());
    Planner::type(Planner::field(model.load, "durationEdit"), QStringLiteral("4"));
    Planner::pressOk(model.load);
    QCOMPARE(Planner::field(model.load, "durationEdit")->text(), QStringLiteral("4"));
    // Opening the panel again fills it from the model, so this shows that the value was stored and
    // did not merely stay in the field.
    p.w.showElementPanel(model.load);
    QCOMPARE(Planner::field(model.load, "durationEdit")->text(), QStringLiteral("4"));
    // A run without halts after the stop completes normally.
    QTest::mouseClick(timeBox, Qt::LeftButton);
    // The second click on the box has cleared it, so this run goes through without a halt.
    QCOMPARE(p.run(), QStringList());
    // With the constant 4 in place of the random duration the result is exactly 4.
    QCOMPARE(cell(p.lastResults()->activityTable(), "Load", 3), QStringLiteral("4"));
}

// One pause is used to try edits of all sorts: renaming a type and saving go through, while
// deleting, New, Open and the fields of a panel are refused. After the run the same edits are open
// again, and renaming an activity shows how expressions refer to it.
void tst_Scenarios::editingDuringAndAfterARun()
{
    Planner p;
    Earthmoving model(p);
    // Haul reads Load's statistics: the name is looked up each time the duration is drawn.
    p.setUp(model.haul, QStringLiteral("Haul"), "durationEdit", QStringLiteral("Load.AveDur*3"));
    auto *timeBox = p.w.findChild<QCheckBox *>("timeBox");
    QTest::mouseClick(timeBox, Qt::LeftButton);
    Planner::type(p.w.findChild<QLineEdit *>("timeValueField"), QStringLiteral("20"));
    const QString path = p.dir.filePath(QStringLiteral("other.tfnet"));
    QVERIFY(QFile::copy(QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/earthmoving.tfnet"), path));

    // The value -1 cannot come from counting, so it shows if the pause was never reached.
    int boxesDuringRun = -1;
    bool fieldsDisabled = false;
    std::size_t elementsDuringRun = 0;
    // Saving is allowed during a run: it must write the model as edited, not its run state.
    const QString savedDuringRun = p.dir.filePath(QStringLiteral("during.tfnet"));
    // The first answer serves Save. The second is a spare for a box that must not come, so that an
    // unwanted one shows in the titles instead of holding up the test.
    ModalAnswerer boxes({{QMessageBox::Ok, savedDuringRun}, {QMessageBox::Ok, QString()}});
    PauseWatch watch(p.w, [&](int) {
        // Renamed before saving, so that the file written now and the one written after the run
        // both say Lorry.
        renameType(p, QStringLiteral("Truck"), QStringLiteral("Lorry"));
        // The model has no file yet, so Save asks for one.
        p.action("saveAction")->trigger();
        p.deleteByKey(model.soilPile);
        p.action("newAction")->trigger();
        p.action("openAction")->trigger();
        elementsDuringRun = p.w.GetElements().size();
        // Taken after New and Open, so that a question from either would be counted.
        boxesDuringRun = boxes.count();
        p.click(model.load->scenePos());
        fieldsDisabled = !Planner::field(model.load, "durationEdit")->isEnabled();
        // Clears the time condition before resuming; otherwise the next clock would halt the run
        // again.
        QTest::mouseClick(timeBox, Qt::LeftButton);
        p.action("runAction")->trigger();
    });
    p.action("runAction")->trigger();
    QCOMPARE(watch.pauses, 1);
    // Deleting the pile and New both had no effect: seven nodes and eight links are still there.
    QCOMPARE(elementsDuringRun, std::size_t(15));
    // New and Open are refused without questions or file dialogs; Save asked for its file.
    QCOMPARE(boxesDuringRun, 1);
    QCOMPARE(boxes.titles(), QStringList({"Save"}));
    QVERIFY(fieldsDisabled);
    const QString savedAfterRun = p.dir.filePath(QStringLiteral("after.tfnet"));
    QVERIFY(p.w.saveModelTo(savedAfterRun));
    QFile during(savedDuringRun), after(savedAfterRun);
    QVERIFY(during.open(QIODevice::ReadOnly) && after.open(QIODevice::ReadOnly));
    // Compared byte by byte: counts or other state of the paused run would make the first file
    // differ from the one written after it.
    QCOMPARE(during.readAll(), after.readAll());
    checkEarthmovingFigures(p.lastResults(), QStringLiteral("Lorry"));
    const QStringList firstRun = figures(p.lastResults());
    const double firstHaul = cell(p.lastResults()->activityTable(), "Haul", 3).toDouble();
    // Haul takes three times the average of Load, and Load lies between 3 and 5, which gives 9 to
    // 15.
    QVERIFY(firstHaul >= 9 && firstHaul <= 15);

    // Renamed after the run: Haul's text still says Load, which names nothing any more.
    p.click(model.load->scenePos());
    Planner::type(Planner::field(model.load, "nameEdit"), QStringLiteral("Loading"));
    Planner::pressOk(model.load);
    QVERIFY(p.w.FindCombi("Loading") && !p.w.FindCombi("Load"));
    QCOMPARE(p.run(), QStringList());
    // A name that refers to nothing counts as 0 in the expression; the run goes on without an
    // error box.
    QCOMPARE(cell(p.lastResults()->activityTable(), "Haul", 3), QStringLiteral("0"));

    // The planner follows the rename in Haul's duration: the first run's figures come back.
    p.setUp(model.haul, QStringLiteral("Haul"), "durationEdit", QStringLiteral("Loading.AveDur*3"));
    QCOMPARE(p.run(), QStringList());
    QStringList renamedRun = figures(p.lastResults());
    QStringList expected = firstRun;
    // Only cells that are exactly Load are changed, so the texts and numbers around them stay as
    // they were in the first run.
    for (QString &text : expected)
        if (text == QLatin1String("Load"))
            text = QStringLiteral("Loading");
    // The new name may move the row within its table, so the cells are compared without regard to
    // order. Entry 0 is the summary and stays in front.
    std::sort(expected.begin() + 1, expected.end());
    std::sort(renamedRun.begin() + 1, renamedRun.end());
    QCOMPARE(renamedRun, expected);
}

// Answers the modal dialog that opens next, once, from the event loop it runs.
class NextModal : public QObject
{
public:
    // Has to be made before the call that opens the dialog, because that call does not return
    // until the dialog is closed.
    explicit NextModal(std::function<void(QDialog *)> answer)
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // Gives null while no modal widget is open or when it is not a dialog; the timer then
            // tries again.
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || m_done)
                return;
            // Set before the answer runs, since the answer may process events and let the timer
            // fire again.
            m_done = true;
            m_answer(dialog);
        });
        m_timer.start(1);
    }
    // Tells afterwards whether a dialog came up at all.
    bool done() const { return m_done; }

private:
    std::function<void(QDialog *)> m_answer;
    QTimer m_timer;
    bool m_done = false;
};

// An assembler or disassembler dropped from the palette, its type chosen in the dialog it opens.
cTQNetworkElement *dropPackNode(Planner &p, const QString &tool, QPointF at,
                                const QString &typeName)
{
    // The drop blocks in the type dialog, and this answers it from within.
    NextModal chooser([&typeName](QDialog *dialog) {
        auto *combo = dialog->findChild<QComboBox *>("resourceCombo");
        QPushButton *accept = nullptr;
        // The button is found by its text among all those in the dialog.
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Accept"))
                accept = button;
        // Rejecting lets the drop return when the dialog is not as expected; leaving it open would
        // hang the test.
        if (!combo || !accept) {
            dialog->reject();
            return;
        }
        combo->setCurrentIndex(combo->findText(typeName));
        QTest::mouseClick(accept, Qt::LeftButton);
    });
    cTQNetworkElement *item = p.drop(tool, at);
    // Without a dialog no type was chosen, so the caller gets null and has to check for it.
    return chooser.done() ? item : nullptr;
}

// Parts go one by one into a kit assembler; kits are shipped and unpacked, and the parts are
// routed by a fork and a dynafork, partly through a consolidator, into Done (once through
// Done's fusion queue).
void tst_Scenarios::everyNodeKindMultisimThenTakenApart()
{
    Planner p;
    // The second argument names the type that is to be non-generic, which the next check confirms.
    p.addTypes({QStringLiteral("Kit")}, QStringLiteral("Kit"));
    QVERIFY(p.w.FindResType("Kit") && !p.w.FindResType("Kit")->IsGeneric());
    auto *parts = p.drop(QStringLiteral("Queue"), {80, 100});
    auto *pick = p.drop(QStringLiteral("Combi"), {220, 100});
    auto *assembler =
        dropPackNode(p, QStringLiteral("Assembler"), {360, 100}, QStringLiteral("Kit"));
    QVERIFY(assembler);
    auto *kits = p.drop(QStringLiteral("Queue"), {500, 100});
    auto *ship = p.drop(QStringLiteral("Combi"), {640, 100});
    auto *disassembler =
        dropPackNode(p, QStringLiteral("Disassembler"), {780, 100}, QStringLiteral("Kit"));
    QVERIFY(disassembler);
    auto *fork = p.drop(QStringLiteral("Fork"), {780, 260});
    auto *done = p.drop(QStringLiteral("Queue"), {640, 260});
    auto *dynafork = p.drop(QStringLiteral("Dynafork"), {780, 420});
    auto *consolidator = p.drop(QStringLiteral("Consolidator"), {640, 420});
    p.setUp(parts, QStringLiteral("Parts"), "initialContentEdit", QStringLiteral("6"));
    p.setUp(kits, QStringLiteral("Kits"), nullptr, QString(), QStringLiteral("Kit"));
    p.setUp(done, QStringLiteral("Done"));
    p.setUp(pick, QStringLiteral("Pick"), "durationEdit", QStringLiteral("1"));
    p.setUp(ship, QStringLiteral("Ship"), "durationEdit", QStringLiteral("2"));
    // Dropped after Done has received its name, because the combo box is searched for that name.
    auto *fusion = p.drop(QStringLiteral("FusionQueue"), {500, 420});
    QVERIFY(dynamic_cast<cTQFusionQueue *>(fusion));
    auto *queueCombo = fusion->dialog()->findChild<QComboBox *>("queueCombo");
    queueCombo->setCurrentIndex(queueCombo->findText(QStringLiteral("Done")));
    Planner::pressOk(fusion);
    QCOMPARE(dynamic_cast<cTQFusionQueue *>(fusion)->fusedQueueName(), std::string("Done"));

    // The positions are used below: 2 leaves the assembler, 4 and 5 enter and leave the
    // disassembler, 6 joins the fork to Done and 9 ends at the fusion queue.
    const std::vector<cTQLink *> links = {p.connect(parts, pick),
                                          p.connect(pick, assembler),
                                          p.connect(assembler, kits),
                                          p.connect(kits, ship),
                                          p.connect(ship, disassembler),
                                          p.connect(disassembler, fork),
                                          p.connect(fork, done),
                                          p.connect(fork, dynafork),
                                          p.connect(dynafork, consolidator),
                                          p.connect(consolidator, fusion)};
    for (cTQLink *link : links)
        QVERIFY2(link->GetPredecessor() && link->GetSuccessor(), link->GetName().c_str());
    // What leaves the assembler is the kit, so the link carries the type chosen in the dialog and
    // not that of the parts.
    QCOMPARE(links[2]->GetResType(), p.w.FindResType("Kit"));
    // Ending at the fusion queue makes Done itself the successor in the model. The link remembers
    // apart from this where it is drawn to.
    QCOMPARE(links[9]->GetSuccessor(), static_cast<cNode *>(p.item<cTQNode>("Done")));
    QVERIFY(links[9]->endAtFusionQueue());
    p.writeCode({QStringLiteral("MULTISIM 3;")});

    QCOMPARE(p.run(), QStringList());
    cResultsWindow *results = p.lastResults();
    QVERIFY(results && !results->isSingle());
    // Nothing limits the combis: all six parts are picked at 0 and all kits shipped at 1.
    auto keyFigures = [](cResultsWindow *window) {
        return QStringList{
            cell(window->queueTable(), "Done", 2), cell(window->queueTable(), "Kits", 1),
            cell(window->activityTable(), "Pick", 1), cell(window->activityTable(), "Ship", 1),
            QString::number(simTimeOf(window))};
    };
    // Picking takes 1 and shipping 2, so the run ends at 3. Each of the 6 parts makes a kit of its
    // own, and all 6 arrive in Done by whichever branch. As no duration is random, the
    // replications agree.
    QCOMPARE(keyFigures(results), QStringList({"6.00", "Kit", "6", "6", "3"}));

    const QString log = p.dir.filePath(QStringLiteral("runs.csv"));
    {
        ModalAnswerer chooser({{QMessageBox::Ok, log}});
        auto *save = results->findChild<QPushButton *>();
        // The button is taken as the first one in the window, so its text is checked before it is
        // clicked.
        QCOMPARE(save->text(), QStringLiteral("Save Results as CSV"));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(chooser.titles(), QStringList({"Save Results File"}));
    }
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Trimming drops the last line break, which would otherwise add an empty line to the count.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 4); // the header and one line per replication
    file.close();

    // Saved, reopened and run again: the same network, fusion queue and packing types included.
    auto nameOf = [](cTQNetworkElement *element) { return element->modelElement().GetName(); };
    // Names are kept instead of pointers because New removes the elements, while the reopened ones
    // carry the same names. The order is the order of deletion: Done, its fusion queue, the fork
    // and the link into the disassembler.
    const std::vector<std::string> firstToGo = {nameOf(done), nameOf(fusion), nameOf(fork),
                                                links[4]->GetName()};
    const std::string assemblerName = nameOf(assembler);
    const std::string intoFusion = links[9]->GetName();
    const std::string outOfDisassembler = links[5]->GetName();
    const std::string outOfFork = links[6]->GetName();
    const QString path = p.dir.filePath(QStringLiteral("allkinds.tfnet"));
    {
        // One answer is for Save As and one for Open. New in between follows a save and asks
        // nothing, so the count is 2.
        ModalAnswerer chooser({{QMessageBox::Ok, path}, {QMessageBox::Ok, path}});
        p.action("saveAsAction")->trigger();
        p.action("newAction")->trigger();
        p.action("openAction")->trigger();
        QCOMPARE(chooser.count(), 2);
    }
    // Eleven nodes, the fusion queue included, and ten links.
    QCOMPARE(p.w.GetElements().size(), std::size_t(21));
    QCOMPARE(p.run(), QStringList());
    // The fork's and dynafork's choices go on from the first run's, so only the flow is equal.
    QCOMPARE(keyFigures(p.lastResults()), keyFigures(results));
    auto *reopened = p.item<cTQFusionQueue>(firstToGo[1].c_str());
    QVERIFY(reopened);
    QCOMPARE(reopened->fusedQueueName(), std::string("Done"));
    QCOMPARE(p.item<cHomogHolder>(assemblerName.c_str())->GetResType(), p.w.FindResType("Kit"));
    // The link must find its way back to the fusion queue and not just to the queue behind it.
    QCOMPARE(p.item<cTQLink>(intoFusion.c_str())->endFusionQueue(), reopened);
    QVERIFY(!p.w.FindResType("Kit")->IsGeneric());

    // Taken apart one by one, links attached: the queue with a fusion queue first.
    for (const std::string &name : firstToGo) {
        // Deleting one element must not take along another: the fusion queue has to be there still
        // after Done has gone.
        QVERIFY2(p.item(name.c_str()), name.c_str());
        p.deleteByKey(p.item(name.c_str()));
        QVERIFY2(!p.w.FindElement(name), name.c_str());
    }
    auto *orphan = p.item<cTQLink>(intoFusion.c_str());
    // Both Done and the fusion queue are gone by now. The link itself stays, free at this end in
    // the model, and its marker is free as well.
    QVERIFY(!orphan->GetSuccessor() && !orphan->endAtFusionQueue());
    QVERIFY(!orphan->endMarker()->attachedPoint());
    // With the fork deleted, the link into it has lost its successor and the link out of it its
    // predecessor.
    QVERIFY(!p.item<cTQLink>(outOfDisassembler.c_str())->GetSuccessor());
    QVERIFY(!p.item<cTQLink>(outOfFork.c_str())->GetPredecessor());
    while (!p.w.GetElements().empty()) {
        cTQNetworkElement *next = p.newest();
        // The name is copied before the deletion, after which the pointer must not be used. If an
        // element stayed, the check below would leave the test and keep the loop from running for
        // ever.
        const std::string name = next->modelElement().GetName();
        p.deleteByKey(next);
        QVERIFY2(!p.w.FindElement(name), name.c_str());
    }
    // Lets the emptied scene repaint, so that an item left behind would be touched here, within
    // the test.
    p.w.scene()->update();
    QApplication::processEvents();
    ModalAnswerer dontSave(QMessageBox::No);
    QVERIFY(p.w.close());
}

// Each block makes one kind of mistake, checks what is reported and that the model kept its former
// state, and then puts the input right, so the later steps build on a valid model.
void tst_Scenarios::badInputsThroughTheDialogs()
{
    Planner p;
    p.addTypes({QStringLiteral("Truck"), QStringLiteral("Loader")});
    auto *queue = p.drop(QStringLiteral("Queue"), {100, 200});
    auto *combi = p.drop(QStringLiteral("Combi"), {300, 200});
    auto *normal = p.drop(QStringLiteral("NormalAct"), {300, 380});

    { // A name the rules refuse: reported, the old name stays, the duration still applies;
        // the typed name waits in its field, selected, and the panel stays open.
        ModalAnswerer boxes(QMessageBox::Ok);
        p.setUp(combi, QStringLiteral("9lives"), "durationEdit", QStringLiteral("7"));
        QCOMPARE(boxes.titles(), QStringList({"Naming Error"}));
        QVERIFY(p.w.FindCombi("Combi2"));
        // Name and duration are taken separately: refusing the one does not hold back the other.
        QCOMPARE(p.w.FindCombi("Combi2")->GetDurationText(), std::string("7"));
        QVERIFY(combi->dialog()->isVisible());
        QCOMPARE(Planner::field(combi, "nameEdit")->selectedText(), QStringLiteral("9lives"));
        // Cancel gives up the refused name and closes the panel, so the next block begins with a
        // closed one.
        combi->buttonBox()->button(QDialogButtonBox::Cancel)->click();
        QVERIFY(!combi->dialog()->isVisible());
    }
    { // A bad expression: the error box, the field stays selected in blue, the panel open.
        ModalAnswerer boxes(QMessageBox::Ok);
        p.w.showElementPanel(combi);
        QLineEdit *duration = Planner::field(combi, "durationEdit");
        Planner::type(duration, QStringLiteral("Uniform(3,"));
        Planner::pressOk(combi);
        QCOMPARE(boxes.titles(), QStringList({"Error"}));
        QVERIFY(combi->dialog()->isVisible());
        QCOMPARE(duration->selectedText(), QStringLiteral("Uniform(3,"));
        QCOMPARE(duration->palette().color(QPalette::Highlight), QColor(Qt::blue));
        // The model keeps the duration from the block before, as the incomplete text is not
        // stored.
        QCOMPARE(p.w.FindCombi("Combi2")->GetDurationText(), std::string("7"));
        Planner::type(duration, QStringLiteral("Uniform(3,5)"));
        Planner::pressOk(combi);
        // Still one box: the corrected text is accepted without a further message.
        QCOMPARE(boxes.count(), 1);
        QVERIFY(!combi->dialog()->isVisible());
        QCOMPARE(p.w.FindCombi("Combi2")->GetDurationText(), std::string("Uniform(3,5)"));
    }
    { // A bad initial content: the same error path for a field that is not selected.
        ModalAnswerer boxes(QMessageBox::Ok);
        p.w.showElementPanel(queue);
        Planner::type(Planner::field(queue, "initialContentEdit"), QStringLiteral("2+"));
        Planner::pressOk(queue);
        QCOMPARE(boxes.titles(), QStringList({"Error"}));
        QVERIFY(queue->dialog()->isVisible());
        Planner::type(Planner::field(queue, "initialContentEdit"), QStringLiteral("3"));
        // The link drawn below takes its type from this queue, so Truck is chosen here.
        p.chooseType(queue, QStringLiteral("Truck"));
        Planner::pressOk(queue);
        QCOMPARE(boxes.count(), 1);
    }

    // A link end on a target the rules refuse: red, free, detached; the panel says so.
    auto *link = dynamic_cast<cTQLink *>(p.drop(QStringLiteral("Link"), LinkSpot));
    p.dragMarker(link->startMarker(), queue->scenePos());
    QVERIFY(link->startMarker()->attachedPoint());
    // The rules do not let a queue feed this activity directly, so the end is refused while the
    // start stays attached.
    p.dragMarker(link->endMarker(), normal->scenePos());
    QCOMPARE(link->GetSuccessor(), nullptr);
    QCOMPARE(link->endMarker()->attachedPoint(), nullptr);
    QCOMPARE(link->endMarker()->colour(), QColor(Qt::red));
    QVERIFY(link->dialog()->isVisible());
    QVERIFY(link->dialog()->findChild<QLabel *>("badLinkText")->isVisible());
    // Letting go over nothing leaves the end as free and as red as a refused target does.
    p.dragMarker(link->endMarker(), {900, 600}); // empty canvas
    QCOMPARE(link->GetSuccessor(), nullptr);
    QCOMPARE(link->endMarker()->colour(), QColor(Qt::red));
    p.dragMarker(link->endMarker(), combi->scenePos());
    // After two failed tries the same link can still be joined, and it carries the type of the
    // queue at its start.
    QCOMPARE(link->GetSuccessor(), static_cast<cNode *>(p.item<cTQNode>("Combi2")));
    QCOMPARE(link->GetResType(), p.w.FindResType("Truck"));

    // Renaming a type to another type's name is refused; both types stay as they were.
    cResType *truck = p.w.FindResType("Truck");
    p.action("resourcesAction")->trigger();
    cDialogRes *dialog = p.w.resourcesDialog();
    const QList<QListWidgetItem *> found = dialog->typeList()->findItems("Truck", Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(dialog->typeList()->viewport(), Qt::LeftButton, {},
                      dialog->typeList()->visualItemRect(found.first()).center());
    QCOMPARE(dialog->nameEdit()->text(), QStringLiteral("Truck"));
    Planner::type(dialog->nameEdit(), QStringLiteral("Loader"));
    // Return tries to apply the name. It is taken, so the field goes back to the old one.
    QTest::keyClick(dialog->nameEdit(), Qt::Key_Return);
    QCOMPARE(dialog->nameEdit()->text(), QStringLiteral("Truck"));
    // The same object and not just the same name: the type was neither replaced nor merged with
    // the other one.
    QCOMPARE(p.w.FindResType("Truck"), truck);
    QVERIFY(p.w.FindResType("Loader") && p.w.FindResType("Loader") != truck);
    // The two types added at the start and the one the window already had.
    QCOMPARE(dialog->typeList()->count(), 3);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    // The queue still refers to the type it was given before the refused renaming.
    QCOMPARE(dynamic_cast<cHomogHolder *>(queue)->GetResType(), truck);

    // A statement the language refuses: the error box, no results, back to editing.
    p.writeCode({QStringLiteral("MULTISIM 0;")});
    // A count of 0 replications is refused when the run starts. Each entry is the title of a box
    // followed by its text; the beginning is compared, so the wording may change.
    const QStringList shown = p.run();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("Error: ")), qPrintable(shown.first()));
    QVERIFY(p.resultsWindows().isEmpty());
    QCOMPARE(p.status(), QStringLiteral("Status: Edit mode."));
    QVERIFY(p.action("runAction")->isEnabled());
}

// Supplies main(); the moc output is included below because the class with Q_OBJECT is declared in
// this source file.
QTEST_MAIN(tst_Scenarios)
#include "tst_scenarios.moc"
