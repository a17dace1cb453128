/*
 * Builds the network and scene that the editor tests work on and turns their widgets into string
 * lists that tests can compare. The network owns the items, and the scene gives them up before it
 * is destroyed. The layout reader walks nested layouts and containers recursively and leaves the
 * wording of single widgets to a helper.
 */
#include "fixture_editor.h"

#include "editor/tLinkCP.h"
#include "engine/cResType.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

cTestScene::cTestScene()
{
    // A fixed rectangle keeps the scene from growing as items are added or moved.
    setSceneRect(0, 0, 5000, 5000);
}

cTestScene::~cTestScene()
{
    // The base destructor would delete items still in the scene. In cEditorModel the scene is
    // declared after the network, so it is destroyed first, while the items are still alive.
    cTQNetworkElement::detachElements(*this);
}

cEditorModel::cEditorModel()
{
    network.AddResType(std::make_unique<cResTypeGen>("Default"));
    network.AddResType(std::make_unique<cResTypeCompound>("Load"));
}

cResType *cEditorModel::defaultType() const
{
    return network.FindResType("Default");
}

cResType *cEditorModel::loadType() const
{
    return network.FindResType("Load");
}

cTQLink &cEditorModel::link(cTQNode &from, int fromIndex, cTQNode &to, int toIndex)
{
    cTQLink &link = add<cTQLink>(QPointF(0, 0));
    link.connectStart(&from);
    link.connectEnd(&to);
    link.placeStartAt(fromIndex);
    link.placeEndAt(toIndex);
    return link;
}

void cEditorModel::remove(const cNetworkElement &element)
{
    network.RemoveElement(element.GetName());
}

QStringList comboEntries(const QComboBox &combo)
{
    QStringList names;
    for (int i = 0; i < combo.count(); ++i)
        names << combo.itemText(i);
    return names;
}

namespace {
QString widgetEntry(const QWidget &widget)
{
    // A label with an object name falls through to its class name, since its text varies, as with
    // the name in the link dialog.
    if (auto *label = qobject_cast<const QLabel *>(&widget); label && label->objectName().isEmpty())
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text();
    QString entry = QLatin1Char('<') + QString::fromLatin1(widget.metaObject()->className());
    // QWIDGETSIZE_MAX is Qt's default maximum, so this value means that no limit was set.
    if (qobject_cast<const QLineEdit *>(&widget) && widget.maximumWidth() != QWIDGETSIZE_MAX)
        entry += QLatin1Char(' ') + QString::number(widget.maximumWidth());
    return entry + QLatin1Char('>');
}
} // namespace

QStringList layoutEntries(const QLayout &layout)
{
    QStringList entries;
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem *item = layout.itemAt(i);
        if (const QLayout *inner = item->layout()) {
            entries << layoutEntries(*inner);
        } else if (const QWidget *widget = item->widget()) {
            auto *group = qobject_cast<const QGroupBox *>(widget);
            // The meta objects are compared because a qobject_cast to QWidget would match every
            // widget, line edits included.
            const bool container = group || widget->metaObject() == &QWidget::staticMetaObject;
            if (!container || !widget->layout()) {
                entries << widgetEntry(*widget);
                continue;
            }
            if (group && !group->title().isEmpty())
                entries << group->title();
            entries << layoutEntries(*widget->layout());
        }
    }
    return entries;
}
