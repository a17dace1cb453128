// The resource types dialog: adding, renaming (with the refusals that keep every type held),
// switching a type's kind with its holders, saved properties, refresh and clearing.
#include "fixture_editor.h"

#include "editor/cDialogRes.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <QCheckBox>
#include <QDoubleSpinBox>

#include <memory>

using tNames = std::vector<std::string>;

namespace {
// A network with the dialog shown and the types Default and Soil, held by a queue and a link.
struct tFixture
{
    // The order of the members matters: the dialog is built on the network, and destruction runs
    // backwards, so the link and the queue go before the network whose type they hold.
    cNetwork network;
    cDialogRes dialog{network};
    cNodeQueue queue;
    cLink link;

    tFixture()
    {
        // Shown so that the tests can check that Enter in a field leaves the dialog open.
        dialog.show();
        dialog.addType("Default", "GENTYPE");
        dialog.addType("Soil", "GENTYPE");
        // Both hold Soil by pointer and are not added to the network here. Tests that rename,
        // replace or clear types look at them to see whether holders are kept up to date.
        queue.SetResType(network.FindResType("Soil"));
        link.SetResType(network.FindResType("Soil"));
    }

    // setText alone does not count as user input being finished; the Return key is what makes the
    // dialog take the text over.
    void enter(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void select(const QString &name)
    {
        // value(0) gives null for an empty result, where indexing would go out of range. A failed
        // QVERIFY leaves only this helper, not the calling test.
        QListWidgetItem *item = dialog.typeList()->findItems(name, Qt::MatchExactly).value(0);
        QVERIFY(item);
        dialog.typeList()->setCurrentItem(item);
        // Qt sends itemClicked for real mouse clicks only, not for setCurrentItem, so the click is
        // emitted by hand.
        emit dialog.typeList()->itemClicked(item);
    }
};

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}
} // namespace

class tst_DialogRes : public QObject
{
    Q_OBJECT

private slots:
    void tabHoldsItsThreePartsInOrder();
    void addStripsSpacesSelectsAndStaysOpen();
    void addingAnExistingNameChangesNothing();
    void renameKeepsTheTypeObject();
    void costAndEquipmentFollowTheTypeAndShowPerType();
    void refusedRenamesRestoreTheName_data();
    void refusedRenamesRestoreTheName();
    void defaultCannotBeRenamed();
    void kindSwitchRebindsEveryHolder();
    void clickingTheCurrentKindChangesNothing();
    void savePropsSplitAtWhiteSpace();
    void compoundAgainKeepsShownSaveProps();
    void refreshSelectsTheFirstTypeByName();
    void clearTypesEmptiesEverythingButSerialsGoOn();
};

void tst_DialogRes::tabHoldsItsThreePartsInOrder()
{
    cNetwork network;
    cDialogRes dialog(network);
    QVERIFY(dialog.isModal());
    auto *tabs = dialog.findChild<QTabWidget *>();
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Resource Types"));
    // The entries follow the layout, so the group box gives its title and then its two radio
    // buttons. No line edit here has a width limit, hence the plain "<QLineEdit>".
    QCOMPARE(layoutEntries(*tabs->widget(0)->layout()),
             QStringList({"<QLineEdit>", "Add Resource", "<QListWidget>", "Name: ", "<QLineEdit>",
                          "Save Props: ", "<QLineEdit>", "Cost per unit and hour: ",
                          "<QDoubleSpinBox>", "Equipment (its busy share is reported)",
                          "Kind of Resource Type", "Generic", "Compound Characterized"}));
    QVERIFY(dialog.genericButton()->isChecked());
    QCOMPARE(dialog.findChild<QDialogButtonBox *>()->standardButtons(),
             QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

void tst_DialogRes::addStripsSpacesSelectsAndStaysOpen()
{
    tFixture f;
    QSignalSpy added(&f.dialog, &cDialogRes::newResAdded);
    f.enter(f.dialog.newNameEdit(), "Big Truck");
    QCOMPARE(added.count(), 1);
    // The signal carries the new name and then the old one. An addition has no old name and sends
    // its name twice; a rename of Soil to Dirt sends Dirt, Soil.
    QCOMPARE(added.at(0), QVariantList({"BigTruck", "BigTruck"}));
    QVERIFY(f.dialog.newNameEdit()->text().isEmpty());
    QVERIFY(f.dialog.isVisible()); // Enter in a field does not press OK
    QCOMPARE(f.dialog.typeList()->currentItem()->text(), QString("BigTruck"));
    QCOMPARE(f.dialog.nameEdit()->text(), QString("BigTruck"));
    QCOMPARE(f.dialog.currentRecord()->kind, QString("GENTYPE"));
    // Default and Soil came first in the fixture, so this third type gets serial 3.
    QCOMPARE(f.dialog.currentRecord()->serial, 3);
    QVERIFY(dynamic_cast<cResTypeGen *>(f.network.FindResType("BigTruck")));
    QVERIFY(f.dialog.genericButton()->isChecked());
    // isHidden asks for the field's own state, whatever its parents show. A generic type has no
    // saved properties to edit.
    QVERIFY(f.dialog.savePropsEdit()->isHidden());
}

void tst_DialogRes::addingAnExistingNameChangesNothing()
{
    tFixture f;
    cResType *soil = f.network.FindResType("Soil");
    QSignalSpy added(&f.dialog, &cDialogRes::newResAdded);
    f.enter(f.dialog.newNameEdit(), "Soil");
    // Four refused additions in all: a known name typed in, the same name with another kind, an
    // empty name and an empty kind. The second must not turn Soil into a compound type.
    f.dialog.addType("Soil", "COMPTYPE");
    f.dialog.addType("", "GENTYPE");
    f.dialog.addType("Rock", "");
    QCOMPARE(added.count(), 0);
    QVERIFY(f.dialog.newNameEdit()->text().isEmpty());
    QCOMPARE(listTexts(f.dialog.typeList()), QStringList({"Default", "Soil"}));
    // The same pointer means that the type was not rebuilt, so its holders stay valid.
    QCOMPARE(f.network.FindResType("Soil"), soil);
    QCOMPARE(f.network.GetResTypes().size(), size_t(2));
}

void tst_DialogRes::renameKeepsTheTypeObject()
{
    tFixture f;
    // Kept from before the rename: the object has to stay the same and only its name and its key
    // in the network change, because the queue and the link point to it.
    cResType *soil = f.network.FindResType("Soil");
    f.select("Soil");
    QSignalSpy added(&f.dialog, &cDialogRes::newResAdded);
    f.enter(f.dialog.nameEdit(), "Dirt");
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.at(0), QVariantList({"Dirt", "Soil"}));
    QCOMPARE(f.network.FindResType("Dirt"), soil);
    QVERIFY(!f.network.FindResType("Soil"));
    QCOMPARE(soil->GetName(), std::string("Dirt"));
    QCOMPARE(f.queue.GetResType(), soil);
    QCOMPARE(f.link.GetResType(), soil);
    QCOMPARE(listTexts(f.dialog.typeList()), QStringList({"Default", "Dirt"}));
    QVERIFY(f.dialog.findRecord("Dirt") && !f.dialog.findRecord("Soil"));
    QVERIFY(f.dialog.isVisible());
}

void tst_DialogRes::costAndEquipmentFollowTheTypeAndShowPerType()
{
    tFixture f;
    f.select("Soil");
    // No Return key is needed here, unlike in the name field: the values are taken over as soon as
    // the widgets change.
    f.dialog.costEdit()->setValue(85.0);
    f.dialog.equipmentBox()->setChecked(true);
    const tTypeCost expected{85.0, true};
    QVERIFY(*f.network.PlannerSettings().FindCost("Soil") == expected);
    f.select("Default"); // another type shows its own (none)
    QCOMPARE(f.dialog.costEdit()->value(), 0.0);
    QVERIFY(!f.dialog.equipmentBox()->isChecked());
    // Showing Default set both widgets to nothing. That must not be written back as a record for
    // Default, nor overwrite the one for Soil.
    QVERIFY(!f.network.PlannerSettings().FindCost("Default"));
    f.select("Soil");
    f.enter(f.dialog.nameEdit(), "Dirt");
    // Costs are kept by type name, so a rename has to move the record to the new key; otherwise
    // Dirt would show 0 and a record for Soil would be left behind.
    QVERIFY(!f.network.PlannerSettings().FindCost("Soil"));
    QVERIFY(*f.network.PlannerSettings().FindCost("Dirt") == expected);
    QCOMPARE(f.dialog.costEdit()->value(), 85.0);
    // Back to nothing: the type has no record of a cost left.
    f.dialog.costEdit()->setValue(0.0);
    f.dialog.equipmentBox()->setChecked(false);
    QVERIFY(f.network.PlannerSettings().typeCosts.empty());
}

void tst_DialogRes::refusedRenamesRestoreTheName_data()
{
    QTest::addColumn<QString>("newName");
    // Accepting this one would put two types under one key and drop the Default object or the Soil
    // object.
    QTest::newRow("another type's name") << "Default";
    QTest::newRow("empty") << "";
    // The field for new names strips blanks, so "Big Truck" becomes BigTruck there; the rename
    // field refuses them instead.
    QTest::newRow("blank inside") << "Wet Soil";
    QTest::newRow("semicolon") << "Wet;Soil";
    QTest::newRow("code marker") << "<CODE>";
}

void tst_DialogRes::refusedRenamesRestoreTheName()
{
    QFETCH(QString, newName);
    tFixture f;
    cResType *soil = f.network.FindResType("Soil");
    cResType *defaultType = f.network.FindResType("Default");
    f.select("Soil");
    QSignalSpy added(&f.dialog, &cDialogRes::newResAdded);
    // A refusal has to leave everything as it was: no signal, the old name back in the field, and
    // both types still the same objects under their old names.
    f.enter(f.dialog.nameEdit(), newName);
    QCOMPARE(added.count(), 0);
    QCOMPARE(f.dialog.nameEdit()->text(), QString("Soil"));
    QCOMPARE(f.network.FindResType("Soil"), soil);
    QCOMPARE(f.network.FindResType("Default"), defaultType);
    QCOMPARE(soil->GetName(), std::string("Soil"));
    QCOMPARE(listTexts(f.dialog.typeList()), QStringList({"Default", "Soil"}));
    QCOMPARE(f.queue.GetResType(), soil);
}

void tst_DialogRes::defaultCannotBeRenamed()
{
    tFixture f;
    f.select("Default");
    QVERIFY(!f.dialog.nameEdit()->isEnabled());
    // Only the name of Default is fixed; its kind can still be switched.
    QVERIFY(f.dialog.kindGroup()->isEnabled());
    f.select("Soil");
    // Selecting another type has to switch the field on again, or it would stay off after one look
    // at Default.
    QVERIFY(f.dialog.nameEdit()->isEnabled());
}

void tst_DialogRes::kindSwitchRebindsEveryHolder()
{
    tFixture f;
    f.select("Soil");
    QSignalSpy added(&f.dialog, &cDialogRes::newResAdded);
    f.dialog.compoundButton()->click();
    // The two kinds are different classes, so a switch puts a new object in the place of the old
    // one. The type is looked up again, and holders still pointing to the old object would be left
    // with a dangling pointer.
    auto *compound = dynamic_cast<cResTypeCompound *>(f.network.FindResType("Soil"));
    QVERIFY(compound);
    QCOMPARE(f.queue.GetResType(), compound);
    QCOMPARE(f.link.GetResType(), compound);
    QCOMPARE(f.dialog.findRecord("Soil")->kind, QString("COMPTYPE"));
    QVERIFY(!f.dialog.savePropsEdit()->isHidden());
    QCOMPARE(added.count(), 1);
    // Sent with the same name twice, just as for an addition, since the name did not change.
    QCOMPARE(added.at(0), QVariantList({"Soil", "Soil"}));

    // The way back has to rebind the holders as well, this time from the compound object to a new
    // generic one.
    f.dialog.genericButton()->click();
    cResType *generic = f.network.FindResType("Soil");
    QVERIFY(dynamic_cast<cResTypeGen *>(generic));
    QCOMPARE(f.queue.GetResType(), generic);
    QCOMPARE(f.link.GetResType(), generic);
    QVERIFY(f.dialog.savePropsEdit()->isHidden());
}

void tst_DialogRes::clickingTheCurrentKindChangesNothing()
{
    tFixture f;
    f.select("Soil");
    cResType *soil = f.network.FindResType("Soil");
    QSignalSpy added(&f.dialog, &cDialogRes::newResAdded);
    // A radio button that is already checked still sends clicked, so the dialog has to notice that
    // the kind is the current one. Rebuilding the type would show as a changed pointer or an extra
    // signal.
    f.dialog.genericButton()->click();
    QCOMPARE(f.network.FindResType("Soil"), soil);
    QCOMPARE(added.count(), 0);
}

void tst_DialogRes::savePropsSplitAtWhiteSpace()
{
    tFixture f;
    f.dialog.addType("Truck", "COMPTYPE");
    auto *truck = dynamic_cast<cResTypeCompound *>(f.network.FindResType("Truck"));
    QVERIFY(truck);
    // The double space must not give an empty name between Load and Speed. The type gets the split
    // list, while the record keeps the text exactly as it was given.
    f.dialog.setTypeSaveProps("Truck", "Load  Speed\nColor");
    QCOMPARE(truck->GetSaveProps(), tNames({"Load", "Speed", "Color"}));
    QCOMPARE(f.dialog.findRecord("Truck")->saveProps, QString("Load  Speed\nColor"));

    f.select("Truck");
    // Blanks at both ends and a tab as separator: the result is Age and Load, which replace the
    // earlier three names.
    f.enter(f.dialog.savePropsEdit(), " Age\tLoad ");
    QCOMPARE(truck->GetSaveProps(), tNames({"Age", "Load"}));

    f.dialog.setTypeSaveProps("Missing", "X"); // no record: nothing happens
    f.select("Soil");
    f.enter(f.dialog.savePropsEdit(), "Wet"); // a generic type has none
    QVERIFY(f.dialog.findRecord("Soil")->saveProps.isEmpty());
}

void tst_DialogRes::compoundAgainKeepsShownSaveProps()
{
    tFixture f;
    f.dialog.addType("Truck", "COMPTYPE");
    f.dialog.setTypeSaveProps("Truck", "Load Speed ");
    f.select("Truck");
    // The generic object in between cannot hold saved properties, so the names have to survive
    // outside the type and be given to the new compound object on the second click.
    f.dialog.genericButton()->click();
    f.dialog.compoundButton()->click();
    auto *truck = dynamic_cast<cResTypeCompound *>(f.network.FindResType("Truck"));
    QVERIFY(truck);
    QCOMPARE(truck->GetSaveProps(), tNames({"Load", "Speed"}));
    // The trailing blank shows that the text itself was kept, not joined again from the split
    // names.
    QCOMPARE(f.dialog.savePropsEdit()->text(), QString("Load Speed "));
}

void tst_DialogRes::refreshSelectsTheFirstTypeByName()
{
    cNetwork network;
    cDialogRes dialog(network);
    dialog.refresh(); // no types: fields off, no current record
    QVERIFY(!dialog.nameEdit()->isEnabled() && !dialog.kindGroup()->isEnabled());
    QVERIFY(!dialog.currentRecord());

    dialog.addType("Zeta", "GENTYPE");
    dialog.addType("Beta", "COMPTYPE");
    // With neither a current row nor a selection, refresh has nothing to keep and has to choose a
    // type itself.
    dialog.typeList()->setCurrentRow(-1);
    dialog.typeList()->clearSelection();
    dialog.refresh();
    // Beta was added second and stands in row 1, so the choice goes by name and not by row.
    QCOMPARE(dialog.currentRecord()->name, QString("Beta"));
    QCOMPARE(dialog.typeList()->currentItem()->text(), QString("Beta"));
    QCOMPARE(dialog.nameEdit()->text(), QString("Beta"));
    QVERIFY(dialog.nameEdit()->isEnabled() && dialog.kindGroup()->isEnabled());
    QVERIFY(dialog.savePropsEdit()->isEnabled());
    QVERIFY(dialog.compoundButton()->isChecked());

    // Row 0 is Zeta, as the list keeps the order of adding. With a current row, refresh stays on
    // it instead of going back to Beta.
    dialog.typeList()->setCurrentRow(0);
    dialog.refresh();
    QCOMPARE(dialog.currentRecord()->name, QString("Zeta"));
}

void tst_DialogRes::clearTypesEmptiesEverythingButSerialsGoOn()
{
    tFixture f;
    f.dialog.clearTypes();
    QVERIFY(f.dialog.records().empty());
    QCOMPARE(f.dialog.typeList()->count(), 0);
    QVERIFY(f.network.GetResTypes().empty());
    // The holder must be set to null, or it would point to a type that is gone.
    QVERIFY(!f.queue.GetResType());
    f.dialog.addType("Default", "GENTYPE");
    // Serials 1 and 2 went to the cleared types and are not given out again, so the new Default
    // gets 3.
    QCOMPARE(f.dialog.findRecord("Default")->serial, 3);
}

QTEST_MAIN(tst_DialogRes)
#include "tst_dialogres.moc"
