#pragma once
// A planner at the main window, for tests that build models as a user does: drops on the view,
// mouse drags of link ends, typing into the panels and the dialogs, the window's actions.
#include "appTestSupport.h"

#include "app/cResultsWindow.h"
#include "app/tfApp.h"
#include "editor/cDialogRes.h"
#include "editor/cTQElemIcon.h"
#include "editor/cTQLink.h"
#include "editor/cTQNetworkElement.h"
#include "editor/cTQView.h"
#include "editor/tLinkCP.h"
#include "engine/cNetworkElement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace {

// The scene is shown at scale 1 (zoom slider 12), so scene and view distances agree.
constexpr int UnitZoom = 12;
// Where new links are dropped: clear of every node the scenarios place.
const QPointF LinkSpot(700, 520);

// A planner at the main window: the widgets a user touches, by what they show.
struct Planner : WindowFixture
{
    tfApp &w;

    Planner()
        : w(*window)
    {
        w.resize(1400, 1000);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.findChild<QSlider *>("zoomSlider")->setValue(UnitZoom);
    }

    QAction *action(const char *name) const { return w.findChild<QAction *>(name); }
    QString status() const { return w.findChild<QLabel *>("statusLabel")->text(); }
    QString clock() const { return w.findChild<QLineEdit *>("simTimeField")->text(); }
    QList<cResultsWindow *> resultsWindows() const { return w.findChildren<cResultsWindow *>(); }
    QPoint viewPoint(QPointF scenePos) const { return w.view()->mapFromScene(scenePos); }
    QWidget *viewport() const { return w.view()->viewport(); }

    // A palette tool dragged onto the view and dropped at a scene position.
    cTQNetworkElement *drop(const QString &tool, QPointF scenePos)
    {
        const QPoint at = viewPoint(scenePos);
        std::unique_ptr<QMimeData> mime(cTQElemIcon::makePayload(tool));
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &move);
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &dropped);
        return newest();
    }

    cTQNetworkElement *newest() const
    {
        cNetworkElement *found = nullptr;
        for (const auto &[name, element] : w.GetElements())
            if (!found || element->GetSerial() > found->GetSerial())
                found = element.get();
        return cTQNetworkElement::fromElement(found);
    }

    template <typename Item = cTQNetworkElement> Item *item(const char *name) const
    {
        return dynamic_cast<Item *>(w.FindElement(name));
    }

    void click(QPointF scenePos)
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, viewPoint(scenePos));
    }

    // Selects the element with a click and presses Delete.
    void deleteByKey(cTQNetworkElement *element)
    {
        if (auto *link = dynamic_cast<cTQLink *>(element))
            click(link->mapToScene(link->route().pointAtPercent(0.5)));
        else
            click(element->scenePos());
        QVERIFY(element->isSelected());
        QTest::keyClick(w.view(), Qt::Key_Delete);
    }

    // Drags a link end marker with the mouse and lets it go over the target position.
    void dragMarker(tLinkCP *marker, QPointF target)
    {
        const QPoint from = viewPoint(marker->scenePos());
        const QPoint to = viewPoint(target);
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport(), (from + to) / 2);
        QTest::mouseMove(viewport(), to);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    }

    // A new link from the palette, its start dragged onto one node and its end onto another.
    cTQLink *connect(cTQNetworkElement *from, cTQNetworkElement *to)
    {
        auto *link = dynamic_cast<cTQLink *>(drop(QStringLiteral("Link"), LinkSpot));
        if (!link)
            return nullptr;
        dragMarker(link->startMarker(), from->scenePos());
        dragMarker(link->endMarker(), to->scenePos());
        return link;
    }

    // Replaces the text of a panel field as typed: select all, then the new text.
    static void type(QLineEdit *edit, const QString &text)
    {
        QVERIFY2(edit, "no such field");
        QVERIFY2(edit->isEnabled(), qPrintable(edit->objectName()));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    static QLineEdit *field(cTQNetworkElement *element, const char *objectName)
    {
        return element->dialog()->findChild<QLineEdit *>(QLatin1String(objectName));
    }

    static void chooseType(cTQNetworkElement *element, const QString &typeName)
    {
        auto *combo = element->dialog()->findChild<QComboBox *>("resTypeCombo");
        QVERIFY(combo && combo->isEnabled());
        const int index = combo->findText(typeName);
        QVERIFY2(index >= 0, qPrintable(typeName));
        combo->setCurrentIndex(index);
    }

    static void pressOk(cTQNetworkElement *element)
    {
        QVERIFY(element->dialog()->isVisible());
        QTest::mouseClick(element->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    // Name, an expression field and a type in the panel shown for the element, then OK.
    void setUp(cTQNetworkElement *element, const QString &name, const char *fieldName = nullptr,
               const QString &text = QString(), const QString &typeName = QString())
    {
        w.showElementPanel(element);
        type(field(element, "nameEdit"), name);
        if (fieldName)
            type(field(element, fieldName), text);
        if (!typeName.isEmpty())
            chooseType(element, typeName);
        pressOk(element);
    }

    // The link's panel: the fields of its kind, the type of a release between activities.
    void setUpLink(cTQLink *link, const char *key, const QString &text,
                   const QString &typeName = QString())
    {
        w.showElementPanel(link);
        if (!typeName.isEmpty())
            chooseType(link, typeName);
        if (key)
            type(field(link, key), text);
        pressOk(link);
    }

    // The resources dialog from its tool bar button: each name typed and entered.
    // beforeOk runs with the dialog still open (a picture of it, say).
    void addTypes(const QStringList &names, const QString &compound = QString(),
                  const std::function<void(QWidget *)> &beforeOk = {})
    {
        action("resourcesAction")->trigger();
        cDialogRes *dialog = w.resourcesDialog();
        QVERIFY(dialog->isVisible() && dialog->isModal());
        for (const QString &name : names) {
            QTest::keyClicks(dialog->newNameEdit(), name);
            QTest::keyClick(dialog->newNameEdit(), Qt::Key_Return);
        }
        if (!compound.isEmpty()) {
            clickType(dialog, compound);
            QTest::mouseClick(dialog->compoundButton(), Qt::LeftButton);
        }
        if (beforeOk)
            beforeOk(dialog);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }

    // A click on the type's row in the resource types dialog's list.
    static void clickType(cDialogRes *dialog, const QString &name)
    {
        const QList<QListWidgetItem *> found =
            dialog->typeList()->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        const QRect cell = dialog->typeList()->visualItemRect(found.first());
        QTest::mouseClick(dialog->typeList()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The resource types dialog again: each type's cost per unit and hour, marked as equipment.
    void setCosts(const QList<QPair<QString, double>> &costs,
                  const std::function<void(QWidget *)> &beforeOk = {})
    {
        action("resourcesAction")->trigger();
        cDialogRes *dialog = w.resourcesDialog();
        QVERIFY(dialog->isVisible());
        for (const auto &[name, cost] : costs) {
            clickType(dialog, name);
            dialog->costEdit()->selectAll();
            QTest::keyClicks(dialog->costEdit(), QString::number(cost));
            QTest::keyClick(dialog->costEdit(), Qt::Key_Tab);
            QTest::mouseClick(dialog->equipmentBox(), Qt::LeftButton);
        }
        if (beforeOk)
            beforeOk(dialog);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }

    // The code dialog from its tool bar button: the lines typed, then OK.
    void writeCode(const QStringList &lines, const std::function<void(QWidget *)> &beforeOk = {})
    {
        action("codeAction")->trigger();
        auto *dialog = w.findChild<QDialog *>("codeDialog");
        QVERIFY(dialog->isVisible());
        auto *editor = w.findChild<QTextEdit *>("codeEditor");
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        for (const QString &line : lines) {
            QTest::keyClicks(editor, line);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        if (beforeOk)
            beforeOk(dialog);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }

    // Run from the tool bar; any message box shown meanwhile is answered and recorded.
    QStringList run()
    {
        ModalAnswerer boxes(QMessageBox::Ok);
        action("runAction")->trigger();
        QStringList shown;
        for (int i = 0; i < boxes.count(); ++i)
            shown << boxes.titles()[i] + QStringLiteral(": ") + boxes.texts()[i];
        return shown;
    }

    cResultsWindow *lastResults() const
    {
        const QList<cResultsWindow *> all = resultsWindows();
        return all.isEmpty() ? nullptr : all.last();
    }
};

} // namespace
