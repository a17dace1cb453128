/*
 * Edits the resource types of a network through four structures tied together by name alone: the
 * records, the list entries, the network's types and the planner's costs. The constructor builds
 * the widgets and then connects them to slots, which work on m_current, the record shown in the
 * fields. addType and showRecord set m_current, while refresh and clearTypes reset it, and slots
 * that need a record return early when it is null. A rename therefore has to reach all four
 * structures, and a change of kind has to move the holders of the old type to a new object.
 */
#include "editor/cDialogRes.h"

#include "engine/cNetwork.h"
#include "engine/cResType.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cassert>
#include <string>
#include <vector>

namespace {
// Wide enough to show a type name and a few property names without scrolling.
constexpr int kNewNameWidth = 120;
constexpr int kFieldWidth = 200;

// A record's kind is compared with cResType::GetKind in kindClicked, so these words must match the
// engine's exactly; otherwise a click on the kind already set would replace the type.
const QString kGeneric = QStringLiteral("GENTYPE");
const QString kCompound = QStringLiteral("COMPTYPE");
const QString kDefault = QStringLiteral("Default");

std::string key(const QString &name)
{
    return name.toStdString();
}

// Runs of blanks count as one separator because empty parts are skipped: "Weight  Size" gives two
// names, and a blank text gives an empty list.
std::vector<std::string> splitSaveProps(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s\r\n]"));
    std::vector<std::string> names;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts))
        names.push_back(part.toStdString());
    return names;
}
} // namespace

// connectWidgets comes last because it needs the widgets that buildTypesTab creates; connecting a
// null sender would leave the controls dead.
cDialogRes::cDialogRes(cNetwork &network, QWidget *parent)
    : QDialog(parent)
    , m_network(network)
{
    setModal(true);
    auto *tabs = new QTabWidget(this);
    tabs->addTab(buildTypesTab(), tr("Resource Types"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    connectWidgets();
}

cDialogRes::~cDialogRes() = default;

// A line edit emits returnPressed before the key climbs to the dialog, so swallowing Enter here
// does not stop the add, rename or save slots. Other keys, such as Escape, keep their usual dialog
// meaning.
void cDialogRes::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the field it was typed in; it must not press OK and close the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget *cDialogRes::buildTypesTab()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->addWidget(buildListPart());
    row->addWidget(buildFieldsPart());
    row->addWidget(buildKindPart());
    return page;
}

QWidget *cDialogRes::buildListPart()
{
    auto *part = new QWidget;
    m_newNameEdit = new QLineEdit;
    m_newNameEdit->setMinimumWidth(kNewNameWidth);
    m_addButton = new QPushButton(tr("Add Resource"));
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_newNameEdit);
    addRow->addWidget(m_addButton);
    m_typeList = new QListWidget;
    auto *column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(addRow);
    column->addWidget(m_typeList);
    return part;
}

QWidget *cDialogRes::buildFieldsPart()
{
    auto *group = new QGroupBox;
    m_nameEdit = new QLineEdit;
    m_nameEdit->setMinimumWidth(kFieldWidth);
    m_savePropsLabel = new QLabel(tr("Save Props: "));
    m_savePropsEdit = new QLineEdit;
    m_savePropsEdit->setMinimumWidth(kFieldWidth);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(tr("Name: ")), 0, 0);
    grid->addWidget(m_nameEdit, 0, 1);
    grid->addWidget(m_savePropsLabel, 1, 0);
    grid->addWidget(m_savePropsEdit, 1, 1);
    m_costEdit = new QDoubleSpinBox;
    // A double spin box stops at 99.99 unless given a range, so larger costs would be cut off.
    m_costEdit->setRange(0.0, 1e9);
    m_costEdit->setDecimals(2);
    m_costEdit->setToolTip(tr("What one unit of this type costs for one hour"));
    m_equipmentBox = new QCheckBox(tr("Equipment (its busy share is reported)"));
    grid->addWidget(new QLabel(tr("Cost per unit and hour: ")), 2, 0);
    grid->addWidget(m_costEdit, 2, 1);
    grid->addWidget(m_equipmentBox, 3, 1);
    grid->setRowStretch(4, 1); // the fields stay at the top when the list is tall
    return group;
}

QWidget *cDialogRes::buildKindPart()
{
    m_kindGroup = new QGroupBox(tr("Kind of Resource Type"));
    m_genericButton = new QRadioButton(tr("Generic"));
    m_compoundButton = new QRadioButton(tr("Compound Characterized"));
    m_genericButton->setChecked(true);
    auto *column = new QVBoxLayout(m_kindGroup);
    column->addWidget(m_genericButton);
    column->addWidget(m_compoundButton);
    column->addStretch();
    return m_kindGroup;
}

void cDialogRes::connectWidgets()
{
    connect(m_newNameEdit, &QLineEdit::returnPressed, m_addButton, &QPushButton::click);
    connect(m_addButton, &QPushButton::clicked, this, &cDialogRes::addResourceClicked);
    connect(m_nameEdit, &QLineEdit::returnPressed, this, &cDialogRes::renameCurrent);
    connect(m_savePropsEdit, &QLineEdit::returnPressed, this, &cDialogRes::savePropsEntered);
    connect(m_typeList, &QListWidget::itemClicked, this, &cDialogRes::typeClicked);
    // The radio buttons use clicked, which setChecked does not emit, so showKind can move the mark
    // without replacing a type. valueChanged and toggled also fire on changes made by code, which
    // is why showRecord blocks them.
    connect(m_genericButton, &QRadioButton::clicked, this, &cDialogRes::kindClicked);
    connect(m_costEdit, &QDoubleSpinBox::valueChanged, this, &cDialogRes::costChanged);
    connect(m_equipmentBox, &QCheckBox::toggled, this, &cDialogRes::costChanged);
    connect(m_compoundButton, &QRadioButton::clicked, this, &cDialogRes::kindClicked);
}

bool cDialogRes::isAcceptableName(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[\\s;]"));
    return !name.isEmpty() && !name.contains(separators) && !name.contains("<CODE>");
}

const tResRecord *cDialogRes::findRecord(const QString &name) const
{
    auto found = m_records.find(key(name));
    return found == m_records.end() ? nullptr : found->second.get();
}

QListWidgetItem *cDialogRes::listItem(const QString &name) const
{
    const QList<QListWidgetItem *> items = m_typeList->findItems(name, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items.first();
}

// Returns null for a kind other than the two known ones. With "CHARTYPE", addType keeps the record
// but adds no network type for it.
std::unique_ptr<cResType> cDialogRes::makeType(const QString &name, const QString &kind) const
{
    if (kind == kGeneric)
        return std::make_unique<cResTypeGen>(key(name));
    if (kind == kCompound)
        return std::make_unique<cResTypeCompound>(key(name));
    return nullptr;
}

// Does nothing for an empty kind, an unacceptable name or a name that already has a record. If the
// network already holds a type of this name, that type stays and only the record is new.
void cDialogRes::addType(const QString &name, const QString &kind)
{
    if (kind.isEmpty() || !isAcceptableName(name) || findRecord(name))
        return;
    auto record = std::make_unique<tResRecord>();
    // Serials start at 1 and clearTypes does not reset the counter: after two types and a clear,
    // the next type gets 3.
    record->serial = ++m_lastSerial;
    record->name = name;
    record->kind = kind;
    // The map takes ownership in the next step, but the record itself does not move, so this
    // pointer stays valid for m_current.
    tResRecord *added = record.get();
    m_records[key(name)] = std::move(record);
    m_current = added;
    m_typeList->addItem(name);
    m_typeList->setCurrentItem(listItem(name));
    showRecord(added);
    if (!m_network.FindResType(key(name)))
        if (std::unique_ptr<cResType> type = makeType(name, kind))
            m_network.AddResType(std::move(type));
    emit newResAdded(name, name);
}

void cDialogRes::addResourceClicked()
{
    QString name = m_newNameEdit->text();
    // Only spaces are dropped, so "Top Soil" becomes "TopSoil"; other blanks are left for addType
    // to refuse.
    name.remove(QLatin1Char(' '));
    if (!name.isEmpty())
        addType(name, kGeneric);
    m_newNameEdit->clear();
}

void cDialogRes::typeClicked(QListWidgetItem *item)
{
    auto found = m_records.find(key(item->text()));
    if (found != m_records.end())
        showRecord(found->second.get());
}

void cDialogRes::showRecord(tResRecord *record)
{
    m_current = record;
    m_nameEdit->setText(record->name);
    m_savePropsEdit->setText(record->saveProps);
    // The Default type keeps its name: with the field disabled, returnPressed cannot reach
    // renameCurrent.
    m_nameEdit->setEnabled(record->name != kDefault);
    m_kindGroup->setEnabled(true);
    showKind(record->kind);
    const tTypeCost *cost = m_network.PlannerSettings().FindCost(key(record->name));
    // m_current is already the new record here, so an unblocked setValue would run costChanged
    // with the previous type's equipment mark. Going from a marked type to an unmarked one that
    // costs 50 would store 50 with the mark set.
    const QSignalBlocker costBlocker(m_costEdit);
    const QSignalBlocker equipmentBlocker(m_equipmentBox);
    m_costEdit->setValue(cost ? cost->perHour : 0.0);
    m_equipmentBox->setChecked(cost && cost->equipment);
}

void cDialogRes::costChanged()
{
    if (!m_current)
        return;
    auto &costs = m_network.PlannerSettings().typeCosts;
    const tTypeCost cost{m_costEdit->value(), m_equipmentBox->isChecked()};
    // A zero cost without the mark is stored as no entry at all, which showRecord displays in the
    // same way.
    if (cost == tTypeCost{})
        costs.erase(key(m_current->name));
    else
        costs[key(m_current->name)] = cost;
}

void cDialogRes::showKind(const QString &kind)
{
    // A characterized type read from a foreign file ("CHARTYPE") shows as compound.
    const bool generic = kind == kGeneric;
    m_savePropsLabel->setVisible(!generic);
    m_savePropsEdit->setVisible(!generic);
    // Enabling matters as well as showing, because refresh may have disabled the field.
    m_savePropsEdit->setEnabled(!generic);
    (generic ? m_genericButton : m_compoundButton)->setChecked(true);
}

// Renames the record, the list entry, the network type and the cost entry in turn, then tells
// listeners. The network is asked about the new name too, since it can hold a type that has no
// record.
void cDialogRes::renameCurrent()
{
    if (!m_current)
        return;
    const QString newName = m_nameEdit->text();
    // A copy is needed: the record's name is overwritten below while later steps still search by
    // the old one.
    const QString oldName = m_current->name;
    // Taking another type's name is refused, so no type is lost or left held by elements.
    if (newName == oldName || !isAcceptableName(newName) || findRecord(newName) ||
        m_network.FindResType(key(newName))) {
        m_nameEdit->setText(oldName);
        return;
    }
    // Moving the map node changes the key without recreating the record, so m_current stays valid.
    // The insert cannot collide, as findRecord has already ruled out the new name.
    auto node = m_records.extract(key(oldName));
    node.key() = key(newName);
    m_records.insert(std::move(node));
    m_current->name = newName;
    if (QListWidgetItem *item = listItem(oldName))
        item->setText(newName);
    cResType *type = m_network.FindResType(key(oldName));
    if (type && type->GetName() != key(newName))
        m_network.RenameResType(key(oldName), key(newName));
    // Costs are looked up by name, so without this step showRecord would find none under the new
    // name.
    m_network.PlannerSettings().RenameType(key(oldName), key(newName));
    emit newResAdded(newName, oldName);
}

// The choice depends on sender(), so this must run from a button's signal; a direct call would
// count as compound. Clicking Compound on a "CHARTYPE" record turns its kind into "COMPTYPE".
void cDialogRes::kindClicked()
{
    if (!m_current)
        return;
    const bool generic = sender() == m_genericButton;
    m_current->kind = generic ? kGeneric : kCompound;
    showKind(m_current->kind);
    cResType *type = m_network.FindResType(key(m_current->name));
    if (!type || type->GetKind() != key(m_current->kind))
        replaceType(*m_current);
}

// Takes the old type out before adding its successor, since both have the same name. The kind must
// be one makeType knows, which kindClicked ensures by setting it first.
void cDialogRes::replaceType(tResRecord &record)
{
    std::unique_ptr<cResType> old = m_network.TakeResType(key(record.name));
    std::unique_ptr<cResType> type = makeType(record.name, record.kind);
    assert(type);
    cResType *added = m_network.AddResType(std::move(type));
    // The new compound type starts with the properties the record shows.
    applySaveProps(record);
    // The old type is destroyed on return, so its holders have to point to the new one before
    // then.
    if (old)
        old->RebindHolders(added);
    emit newResAdded(record.name, record.name);
}

void cDialogRes::savePropsEntered()
{
    if (!m_current || m_current->kind != kCompound)
        return;
    m_current->saveProps = m_savePropsEdit->text();
    applySaveProps(*m_current);
}

// Stores the text whatever the kind. A generic type ignores it, but the record keeps it, and
// replaceType applies it if the type becomes compound.
void cDialogRes::setTypeSaveProps(const QString &name, const QString &text)
{
    auto found = m_records.find(key(name));
    if (found == m_records.end())
        return;
    found->second->saveProps = text;
    applySaveProps(*found->second);
}

void cDialogRes::applySaveProps(const tResRecord &record)
{
    if (auto *type = dynamic_cast<cResTypeCompound *>(m_network.FindResType(key(record.name))))
        type->SetSaveProps(splitSaveProps(record.saveProps));
}

// Shows the list's current type again or, without one, the first record in byte order, so
// "Default" comes before "Soil". The fields disabled here stay so only when there are no records,
// because showRecord enables them again.
void cDialogRes::refresh()
{
    m_nameEdit->clear();
    m_savePropsEdit->clear();
    if (m_typeList->selectedItems().isEmpty()) {
        m_nameEdit->setEnabled(false);
        m_savePropsEdit->setEnabled(false);
        m_kindGroup->setEnabled(false);
    }
    m_current = nullptr;
    if (m_records.empty())
        return;
    tResRecord *record = m_records.begin()->second.get();
    if (QListWidgetItem *item = m_typeList->currentItem())
        if (auto found = m_records.find(key(item->text())); found != m_records.end())
            record = found->second.get();
    m_typeList->setCurrentItem(listItem(record->name));
    showRecord(record);
}

void cDialogRes::clearTypes()
{
    // Destroying the records leaves m_current dangling until the next statement resets it.
    m_records.clear();
    m_current = nullptr;
    m_typeList->clear();
    m_network.ClearResTypes();
    // Costs left behind would pass to a later type of the same name.
    m_network.PlannerSettings().typeCosts.clear();
    m_nameEdit->clear();
    m_savePropsEdit->clear();
}
