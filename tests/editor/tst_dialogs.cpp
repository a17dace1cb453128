/*
 * Checks the properties dialogs of the editor's items by filling their fields, applying them and
 * looking at both the element and the widgets afterwards. In each test a fresh cEditorModel owns
 * the items; writeTabs copies an element into its fields, and readTabs, editExceptions or the OK
 * button carry the fields back. Text typed before writeTabs would be overwritten, so the tests
 * call it first. News about resource types travels through the single cTQEditorHub instance, which
 * all tests share, so a connection that refers to a local model has to be cut before that model
 * ends.
 */
#include "fixture_editor.h"

#include "support/cModalCatcher.h"
#include "editor/cTQAssembler.h"
#include "editor/cTQCombi.h"
#include "editor/cTQConsolidator.h"
#include "editor/cTQDisassembler.h"
#include "editor/cTQDynafork.h"
#include "editor/cTQEditorHub.h"
#include "editor/cTQFork.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQNormal.h"
#include "editor/cTQQueue.h"
#include "engine/cException.h"
#include "engine/cResType.h"
#include "language/cExpression.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

namespace {
const QString kNamingText = "Element name must start with a letter; be less than 16 characters; "
                            "can contain only letters numbers, and underscores.";

// Finds a field by its object name. The result is null if the dialog has no line edit of that
// name, and the callers use it unchecked, so a renamed field has to be renamed here too.
QLineEdit *field(cTQNetworkElement &item, const char *name)
{
    return item.dialog()->findChild<QLineEdit *>(name);
}

// Gets the expected error text by giving the same bad text to an expression of its own, so the
// parser's wording is not repeated in the tests. Text that parses gives an empty string.
QString messageOf(const std::string &badText)
{
    try {
        cExpression probe;
        probe.SetText(badText);
    } catch (const cException &e) {
        return QString::fromStdString(e.GetMessage());
    }
    return {};
}

// The labels of the visible rows of the link's form, top to bottom.
QStringList visibleRows(cTQLink &link)
{
    auto *form = link.dialog()->findChild<QFormLayout *>();
    QStringList rows;
    for (int row = 0; row < form->rowCount(); ++row) {
        // The label is read from each row, hidden ones included, so every row of the link's form
        // needs a QLabel in its label column.
        auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        if (form->isRowVisible(row))
            rows << label->text();
    }
    return rows;
}

// An item of the kind named as in the tables below; a fusion queue gets a queue to stand for.
cTQNetworkElement *addKind(cEditorModel &model, const QString &kind)
{
    // The model's registry owns what add creates, so the returned pointer is good for as long as
    // the model lives.
    if (kind == "queue")
        return &model.add<cTQQueue>({100, 100}, model.defaultType());
    if (kind == "combi")
        return &model.add<cTQCombi>({200, 100});
    if (kind == "normal")
        return &model.add<cTQNormal>({200, 100});
    if (kind == "consolidator")
        return &model.add<cTQConsolidator>({200, 100});
    if (kind == "fork")
        return &model.add<cTQFork>({200, 100}, model.defaultType());
    if (kind == "dynafork")
        return &model.add<cTQDynafork>({200, 100}, model.defaultType());
    if (kind == "assembler")
        return &model.add<cTQAssembler>({200, 100}, model.loadType());
    if (kind == "disassembler")
        return &model.add<cTQDisassembler>({200, 100}, model.loadType());
    // The fusion queue refers to its queue by name, so the queue has to exist first. It stays in
    // the model, and only the fusion queue is returned.
    if (kind == "fusion") {
        auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
        return &model.add<cTQFusionQueue>({200, 100}, "", queue.GetName());
    }
    // Any other name ends here as well, so a misspelt kind gives an unconnected link rather than
    // an error.
    return &model.add<cTQLink>({200, 100});
}
} // namespace

class tst_Dialogs : public QObject
{
    Q_OBJECT

private slots:
    void framesHaveTheKindsTabAndButtons_data();
    void framesHaveTheKindsTabAndButtons();
    void everyKindsRowsInOrder_data();
    void everyKindsRowsInOrder();
    void badDurationKeepsTheNewNameAndStaysSelected();
    void refusedNameIsReportedAndTheRestApplied();
    void linkRowsFollowKindAndType_data();
    void linkRowsFollowKindAndType();
    void linkTypeIsChosenOnlyBetweenActivities();
    void runModeDisablesEveryEditableField();
    void typeListsFollowARenamedType();
    void queueTypeChangeRetypesItsLinks();
    void assemblerResourceDialogOffersCompoundTypesOnly();
    void assemblerWithoutTypeAsksForOneAtOnce();
};

void tst_Dialogs::framesHaveTheKindsTabAndButtons_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    // Only the first entry names std::pair: it fixes the element type, and the braces after it
    // convert to that type.
    for (auto [kind, title] : {std::pair{"queue", "Queue Properties"},
                               {"combi", "Combi Properties"},
                               {"normal", "Normal Properties"},
                               {"consolidator", "Consolidator Properties"},
                               {"fork", "Fork Properties"},
                               {"dynafork", "Dynafork Properties"},
                               {"assembler", "Assembler Properties"},
                               {"disassembler", "Disassmbler Properties"},
                               {"fusion", "Fusion Queue"},
                               {"link", "Link Properties"}})
        QTest::newRow(kind) << kind << title;
}

void tst_Dialogs::framesHaveTheKindsTabAndButtons()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    cEditorModel model;
    cTQNetworkElement *item = addKind(model, kind);
    // There is no tab -1. Qt ignores the call, so tab 0 has to be current still.
    item->tabWidget()->setCurrentIndex(-1);
    // The properties widget is the dialog itself, not a widget inside it.
    QCOMPARE(item->propertiesWidget(), item->dialog());
    QCOMPARE(item->tabWidget()->count(), 1);
    QCOMPARE(item->tabWidget()->currentIndex(), 0);
    QCOMPARE(item->tabWidget()->tabText(0), title);
    QCOMPARE(item->buttonBox()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

void tst_Dialogs::everyKindsRowsInOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("rows");
    // 200 is the width limit that layoutEntries reports. A line edit without one is listed as
    // plain "<QLineEdit>", as for the duration of a normal.
    const QString edit = "<QLineEdit 200>";
    const QString types = "<QComboBox>";
    QTest::newRow("queue") << "queue"
                           << QStringList{"Name:",          edit, "Initial Content:", edit,
                                          "Resource Type:", types};
    QTest::newRow("combi") << "combi" << QStringList{"Name:",     edit, "Duration:",   edit,
                                                     "Priority:", edit, "Semaphore: ", edit};
    QTest::newRow("normal") << "normal" << QStringList{"Name:", edit, "Duration:", "<QLineEdit>"};
    QTest::newRow("consolidator") << "consolidator"
                                  << QStringList{"Name: ", edit,
                                                 "Consolidate When: ", "<QTextEdit>"};
    for (const char *kind : {"fork", "dynafork"})
        QTest::newRow(kind) << kind << QStringList{"Name:", edit, "Resource Type:", types};
    // The blanks around the labels are part of their text and are compared too.
    for (const char *kind : {"assembler", "disassembler"})
        QTest::newRow(kind) << kind << QStringList{"   Name: ", edit, "ResType: ", edit};
    QTest::newRow("fusion") << "fusion" << QStringList{"FusionQueue for: ", types};
    // This link is not connected, yet all its rows are listed, because the layout holds the hidden
    // ones as well; linkRowsFollowKindAndType checks which are visible. "<QLabel>" stands for a
    // label with an object name, such as nameLabel, whose text changes from link to link.
    QTest::newRow("link") << "link"
                          << QStringList{
                                 "Name:",           "<QLabel>", "Draw Condition:",       edit,
                                 "DrawAmount:",     edit,       "Draw Until:",           edit,
                                 "Draw Order:",     edit,       "Draw Where:",           edit,
                                 "ReleaseAmount:",  edit,       "Release Until: ",       edit,
                                 "Release Order: ", edit,       "Release Where: ",       edit,
                                 "Strength:",       edit,       "Incomplete/ Bad Link.", "<QLabel>",
                                 "Resource Type:",  types};
}

// The labels and fields of each kind's tab, top to bottom, with the usual width limit; the
// assembler and disassembler also have their resource dialog.
void tst_Dialogs::everyKindsRowsInOrder()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, rows);
    cEditorModel model;
    cTQNetworkElement *item = addKind(model, kind);
    QCOMPARE(layoutEntries(*item->tabWidget()->widget(0)->layout()), rows);
    // Only the assembler and the disassembler derive from cTQPackNode; for the other kinds the
    // cast gives null and the check is skipped.
    if (auto *pack = dynamic_cast<cTQPackNode *>(item)) {
        const QString prompt = kind == "assembler" ? "Specify Resource of Assembler"
                                                   : "Specify Resource of Disassembler";
        QCOMPARE(layoutEntries(*pack->resourceDialog()->layout()),
                 QStringList({prompt, "<QComboBox>", "Accept", "Add New Resource"}));
        QVERIFY(pack->resourceDialog()->isModal());
    }
}

// OK with a valid priority and a refused duration: the name is applied, the duration error is
// shown, the priority after it is untouched, and the duration text stays selected in blue.
void tst_Dialogs::badDurationKeepsTheNewNameAndStaysSelected()
{
    cEditorModel model;
    auto &combi = model.add<cTQCombi>({200, 100});
    // Set before writeTabs, so the element has a known valid duration to fall back on when the new
    // one is refused.
    combi.SetDurationText("5");
    combi.writeTabs();
    field(combi, "nameEdit")->setText("Haul");
    field(combi, "durationEdit")->setText("Uniform(3,");
    field(combi, "priorityEdit")->setText("3");
    // Shown so that the checks below can tell a dialog that stayed open from one that OK closed.
    combi.dialog()->show();

    // Has to exist before the click, since a modal message box would otherwise hold up the test.
    cModalCatcher boxes;
    combi.buttonBox()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(boxes.titles(), QStringList{"Error"});
    QCOMPARE(boxes.texts(), QStringList{messageOf("Uniform(3,")});
    // messageOf gives an empty string if the text parses after all; without this check two empty
    // texts would count as a match.
    QVERIFY(!boxes.texts().first().isEmpty());
    QCOMPARE(combi.GetName(), std::string("Haul"));
    QCOMPARE(combi.GetDurationText(), std::string("5"));
    // The field says 3, but the fields are applied in order and the refused duration ends the
    // pass, so the element keeps its 0.
    QCOMPARE(combi.GetPriorityText(), std::string("0"));
    QLineEdit *duration = field(combi, "durationEdit");
    QCOMPARE(duration->selectedText(), QString("Uniform(3,"));
    QCOMPARE(duration->palette().color(QPalette::Active, QPalette::Highlight), QColor(Qt::blue));
    // The inactive colour counts too: it is the one used while another window has the focus.
    QCOMPARE(duration->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(Qt::blue));
    QVERIFY(combi.dialog()->isVisible());
    QVERIFY(combi.dialog()->result() != QDialog::Accepted);

    // Only the duration is corrected. The 3 typed earlier is still in its field, so this second OK
    // applies it as well and then closes the dialog.
    field(combi, "durationEdit")->setText("7");
    combi.buttonBox()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(combi.GetDurationText(), std::string("7"));
    QCOMPARE(combi.GetPriorityText(), std::string("3"));
    QVERIFY(duration->selectedText().isEmpty());
    QVERIFY(!combi.dialog()->isVisible());
}

void tst_Dialogs::refusedNameIsReportedAndTheRestApplied()
{
    cEditorModel model;
    auto &normal = model.add<cTQNormal>({200, 100});
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    // A copy taken before any editing, so the checks at the end do not depend on what happens to
    // the element.
    const std::string normalName = normal.GetName();
    normal.writeTabs();
    // Breaks the naming rule. The queue below breaks the other one, with a name that is valid but
    // already taken.
    field(normal, "nameEdit")->setText("");
    field(normal, "durationEdit")->setText("7");
    queue.writeTabs();
    field(queue, "nameEdit")->setText(QString::fromStdString(normalName));
    field(queue, "initialContentEdit")->setText("4");

    cModalCatcher boxes;
    // Called without showing a dialog or pressing OK. A refused name does not end the pass as a
    // refused duration does: the fields after it are still applied.
    normal.editExceptions();
    queue.editExceptions();
    QCOMPARE(boxes.titles(), QStringList({"Naming Error", "Naming Error"}));
    QCOMPARE(boxes.texts(),
             QStringList(
                 {kNamingText,
                  QString("The name %1 is already used").arg(QString::fromStdString(normalName))}));
    // What the user typed stays in the field, selected, for correcting.
    QCOMPARE(field(queue, "nameEdit")->selectedText(), QString::fromStdString(normalName));
    QCOMPARE(normal.GetName(), normalName);
    QCOMPARE(normal.GetDurationText(), std::string("7"));
    QCOMPARE(queue.GetInitialContentText(), std::string("4"));
    // The registry has to find the normal under its name still; the queue must not have taken over
    // the entry.
    QCOMPARE(model.network.FindElement(normalName), static_cast<cNetworkElement *>(&normal));
}

void tst_Dialogs::linkRowsFollowKindAndType_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("rows");
    const QString name = "Name:", type = "Resource Type:";
    QTest::newRow("not connected") << ""
                                   << "" << QStringList{name, "Incomplete/ Bad Link.", type};
    // The kind follows from the ends: queue to combi draws, combi to queue releases, and fork to
    // queue is a flow.
    QTest::newRow("draw, generic")
        << "queue"
        << "combi" << QStringList{name, "Draw Condition:", "DrawAmount:", type};
    // The loads queue holds the compound type Load. Such a draw has no amount but the until, order
    // and where rows.
    QTest::newRow("draw, characterized")
        << "loads"
        << "combi"
        << QStringList{name, "Draw Condition:", "Draw Until:", "Draw Order:", "Draw Where:", type};
    QTest::newRow("release, generic") << "combi"
                                      << "queue" << QStringList{name, "ReleaseAmount:", type};
    QTest::newRow("release, characterized")
        << "combi"
        << "loads"
        << QStringList{name, "Release Until: ", "Release Order: ", "Release Where: ", type};
    QTest::newRow("flow") << "fork"
                          << "queue" << QStringList{name, "Strength:", type};
    // The fork works with Default and the queue with Load. The link is connected, so the row for a
    // bad link stays hidden, but no kind's own rows appear either.
    QTest::newRow("type mismatch") << "fork"
                                   << "loads" << QStringList{name, type};
}

void tst_Dialogs::linkRowsFollowKindAndType()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, rows);
    cEditorModel model;
    std::map<QString, cTQNode *> nodes{
        {"queue", &model.add<cTQQueue>({100, 100}, model.defaultType())},
        {"loads", &model.add<cTQQueue>({100, 300}, model.loadType())},
        {"combi", &model.add<cTQCombi>({300, 100})},
        {"fork", &model.add<cTQFork>({300, 300}, model.defaultType())}};
    cTQLink &link = model.add<cTQLink>({500, 500});
    // Without this test, nodes[""] would add a null entry to the map and pass it on as a node.
    if (!from.isEmpty()) {
        link.connectStart(nodes[from]);
        link.connectEnd(nodes[to]);
    }
    // The rows are checked after writeTabs, which brings the form in line with what the link now
    // connects.
    link.writeTabs();
    QCOMPARE(visibleRows(link), rows);
    QCOMPARE(link.dialog()->findChild<QLabel *>("nameLabel")->text(),
             QString::fromStdString(link.GetName()));
}

void tst_Dialogs::linkTypeIsChosenOnlyBetweenActivities()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &combi = model.add<cTQCombi>({300, 100});
    auto &normal = model.add<cTQNormal>({500, 100});
    cTQLink &draw = model.link(queue, 0, combi, 14);
    cTQLink &release = model.link(combi, 19, normal, 14);
    draw.writeTabs();
    release.writeTabs();
    auto *drawType = draw.dialog()->findChild<QComboBox *>("resTypeCombo");
    auto *releaseType = release.dialog()->findChild<QComboBox *>("resTypeCombo");
    // The queue at its start settles the type of a draw link, so there is nothing to choose.
    // Between a combi and a normal no queue does, so the release link offers the choice.
    QVERIFY(!drawType->isEnabled());
    QVERIFY(releaseType->isEnabled());
    QCOMPARE(releaseType->currentText(), QString("Default"));

    releaseType->setCurrentText("Load");
    // Checked before readTabs, so this is what the field holds while the new type is only chosen
    // and not yet applied.
    QCOMPARE(release.fieldText("RELEASEORDER"), QString("1"));
    release.readTabs();
    QCOMPARE(release.GetResType(), model.loadType());
    release.writeTabs();
    // The five are the name, the three characterized release rows and the type; as a generic
    // release the link would show only three.
    QCOMPARE(visibleRows(release).size(), 5); // the characterized release rows now
}

void tst_Dialogs::runModeDisablesEveryEditableField()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &combi = model.add<cTQCombi>({300, 100});
    // The link has to stay last: the loop below recognizes it as items.back().
    std::vector<cTQNetworkElement *> items{
        &queue,
        &combi,
        &model.add<cTQNormal>({500, 100}),
        &model.add<cTQConsolidator>({700, 100}),
        &model.add<cTQFork>({100, 300}, model.defaultType()),
        &model.add<cTQDynafork>({300, 300}, model.defaultType()),
        &model.add<cTQAssembler>({500, 300}, model.loadType()),
        &model.add<cTQDisassembler>({700, 300}, model.loadType()),
        &model.add<cTQFusionQueue>({100, 500}, "", queue.GetName()),
        &model.link(queue, 0, combi, 14)};
    // Running comes first, so the second pass also proves that the fields are switched on again
    // afterwards.
    for (bool running : {true, false}) {
        model.network.SetRunning(running ? 1 : 0);
        for (cTQNetworkElement *item : items) {
            // The run state is set on the network only; writeTabs brings it into the widgets.
            item->writeTabs();
            QList<QWidget *> editable;
            // Read-only fields are not for editing in any mode, and a line edit inside a combo box
            // is covered by the combo box itself.
            for (QLineEdit *edit : item->dialog()->findChildren<QLineEdit *>())
                if (!edit->isReadOnly() && !edit->parent()->inherits("QComboBox"))
                    editable << edit;
            for (QComboBox *combo : item->dialog()->findChildren<QComboBox *>())
                editable << combo;
            for (QTextEdit *text : item->dialog()->findChildren<QTextEdit *>())
                editable << text;
            // An item without any field found would pass the loop below without a single check.
            QVERIFY(!editable.isEmpty());
            // Leaves out one widget, the type box of the link. The link draws from a queue, so its
            // box is off in both modes and would fail the check when nothing is running.
            for (QWidget *widget : editable)
                if (widget != item->dialog()->findChild<QComboBox *>("resTypeCombo") ||
                    item != items.back())
                    QVERIFY2(
                        widget->isEnabled() == !running,
                        qPrintable(item->tabWidget()->tabText(0) + " " + widget->objectName()));
        }
    }
}

void tst_Dialogs::typeListsFollowARenamedType()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &assembler = model.add<cTQAssembler>({300, 100}, model.loadType());
    queue.writeTabs();
    auto *queueTypes = queue.dialog()->findChild<QComboBox *>("resTypeCombo");
    QCOMPARE(queueTypes->currentText(), QString("Default"));
    // Entry 1 is Load, after the blank entry 0. This gives the later checks a choice that has to
    // be dropped.
    assembler.resourceCombo()->setCurrentIndex(1);

    // The types dialog added Soil, then renamed Default to Earth (here: a new table entry).
    model.network.AddResType(std::make_unique<cResTypeGen>("Soil"));
    // Equal names mean a new type: the list grows, but the queue's choice must not move.
    emit cTQEditorHub::instance().newResAdded("Soil", "Soil");
    QCOMPARE(queueTypes->currentText(), QString("Default"));
    model.network.AddResType(std::make_unique<cResTypeGen>("Earth"));
    // Different names mean a rename from Default to Earth, so a box that stood on Default has to
    // move to Earth.
    emit cTQEditorHub::instance().newResAdded("Earth", "Default");
    // The list comes from the network's types, sorted by name. Default is still in it because this
    // test adds Earth without taking Default out.
    QCOMPARE(comboEntries(*queueTypes), QStringList({"Default", "Earth", "Load", "Soil"}));
    QCOMPARE(queueTypes->currentText(), QString("Earth"));
    // The resource box went back to its blank entry, so the choice of Load is lost and Accept has
    // to be off again.
    QCOMPARE(assembler.resourceCombo()->currentIndex(), 0);
    QVERIFY(!assembler.acceptButton()->isEnabled());
}

void tst_Dialogs::queueTypeChangeRetypesItsLinks()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &combi = model.add<cTQCombi>({300, 100});
    cTQLink &link = model.link(queue, 0, combi, 14);
    queue.writeTabs();
    queue.dialog()->findChild<QComboBox *>("resTypeCombo")->setCurrentText("Load");
    // Only the queue's fields are read back. The link gets its new type from the queue, without
    // its own dialog being used.
    queue.readTabs();
    QCOMPARE(queue.GetResType(), model.loadType());
    QCOMPARE(link.GetResType(), model.loadType());
}

void tst_Dialogs::assemblerResourceDialogOffersCompoundTypesOnly()
{
    cEditorModel model;
    model.network.AddResType(std::make_unique<cResTypeCompound>("Truck"));
    auto &assembler = model.add<cTQAssembler>({300, 100}, model.loadType());
    emit cTQEditorHub::instance().newResAdded("Truck", "Truck");
    QComboBox *types = assembler.resourceCombo();
    // Default is missing because it is generic. The blank entry in front stands for no choice, and
    // with it Accept stays off.
    QCOMPARE(comboEntries(*types), QStringList({"", "Load", "Truck"}));
    QVERIFY(!assembler.acceptButton()->isEnabled());
    types->setCurrentIndex(2);
    QVERIFY(assembler.acceptButton()->isEnabled());

    QSignalSpy chosen(&cTQEditorHub::instance(), &cTQEditorHub::resDlgClosed);
    QSignalSpy asked(&cTQEditorHub::instance(), &cTQEditorHub::resourceTypesDialogRequested);
    // Accept only announces the choice through the hub and does not bind it. Nobody is connected
    // here, so the assembler still shows Load at the end of the test.
    assembler.acceptButton()->click();
    QCOMPARE(chosen.count(), 1);
    // The cast to cHomogHolder matters with several base classes: the address of that part can
    // differ from the address of the assembler.
    QCOMPARE(chosen.at(0).at(0).value<cHomogHolder *>(), static_cast<cHomogHolder *>(&assembler));
    QCOMPARE(chosen.at(0).at(1).toString(), QString("Truck"));
    // This button only asks for the types dialog through the hub; the test counts the request and
    // opens nothing.
    assembler.resourceDialog()->findChild<QPushButton *>("addResourceButton")->click();
    QCOMPARE(asked.count(), 1);
    assembler.writeTabs();
    QCOMPARE(field(assembler, "typeEdit")->text(), QString("Load"));
}

// Created without a type, the item asks at once; the main window binds what was chosen.
void tst_Dialogs::assemblerWithoutTypeAsksForOneAtOnce()
{
    cEditorModel model;
    // Plays the main window's part. The lambda refers to the local model, while the hub lives on
    // after the test.
    auto bind = connect(&cTQEditorHub::instance(), &cTQEditorHub::resDlgClosed,
                        [&](cHomogHolder *holder, const QString &name) {
                            holder->SetResType(model.network.FindResType(name.toStdString()));
                        });
    // Queued before the item is created, because add does not return while the modal dialog is
    // open. The timer then fires in the dialog's own event loop and works the dialog from inside.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Entry 0 is blank, so entry 1 is Load, the only compound type in the model. Choosing it
        // also switches Accept on.
        dialog->findChild<QComboBox *>("resourceCombo")->setCurrentIndex(1);
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == "Accept")
                button->click();
    });
    // Blocks until the timer's code has pressed Accept. By then the lambda above has bound the
    // type, so it can be checked right away.
    auto &disassembler = model.add<cTQDisassembler>({300, 100});
    // Cut before the model goes out of scope; otherwise a later resDlgClosed would use a network
    // that is gone.
    disconnect(bind);
    QCOMPARE(disassembler.GetResType(), model.loadType());
}

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
