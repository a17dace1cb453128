/*
 * Builds small widgets for the property dialogs and keeps the resource type choice in step with
 * the model. The combo's entries are copies of the names in the network's type table, so they need
 * refillTypeCombo after a change there; applyTypeChoice turns the chosen name back into a type.
 * The widgets are created without a parent, so the caller must put them where a layout or dialog
 * takes ownership.
 */
#include "editor/cTQDialogParts.h"

#include "engine/cHomogHolder.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNode.h"
#include "engine/cResType.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {
constexpr int kFieldWidth = 200;
}

namespace dialogParts {

QTabWidget *singleTab(QWidget *page, const QString &title)
{
    auto *tabs = new QTabWidget;
    tabs->addTab(page, title);
    return tabs;
}

QLineEdit *lineEdit(const QString &objectName, bool limitWidth)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    if (limitWidth)
        edit->setMaximumWidth(kFieldWidth);
    return edit;
}

QLayout *labelledRow(const QString &label, QWidget *field)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(new QLabel(label));
    row->addWidget(field);
    row->addStretch();
    return row;
}

QComboBox *typeCombo()
{
    auto *combo = new QComboBox;
    combo->setObjectName(QStringLiteral("resTypeCombo"));
    return combo;
}

void refillTypeCombo(QComboBox &combo, const QString &newName, const QString &oldName)
{
    // Read before clear() empties it. After Truck is renamed to Lorry, a combo showing Truck moves
    // to Lorry and one showing Dozer stays on Dozer.
    const QString remembered = combo.currentText();
    combo.clear();
    if (const cNetwork *network = cNetwork::Instance())
        for (const auto &[name, type] : network->GetResTypes())
            combo.addItem(QString::fromStdString(name));
    combo.setCurrentText(remembered == oldName ? newName : remembered);
}

QString typeName(const cHomogHolder &holder)
{
    const cResType *type = holder.GetResType();
    return type ? QString::fromStdString(type->GetName()) : QString();
}

void applyTypeChoice(cHomogHolder &holder, cNode &node, const QComboBox &combo)
{
    const cNetwork *network = cNetwork::Instance();
    if (!network || combo.currentText() == typeName(holder))
        return;
    cResType *type = network->FindResType(combo.currentText().toStdString());
    // A name missing from the table changes neither the holder nor its links.
    if (!type)
        return;
    holder.SetResType(type);
    // Incoming and outgoing links both follow, so the node and its links agree on one type.
    for (const tLinkMap *links : {&node.GetInLinks(), &node.GetOutLinks()})
        for (const auto &[name, link] : *links)
            link->SetResType(type);
}

} // namespace dialogParts
