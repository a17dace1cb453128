/*
 * Labels the node with its name and runs two dialogs: the properties dialog, which edits the name
 * and only displays the type, and a separate one that picks a compound resource type. A pick is
 * not stored here; it leaves as the resDlgClosed signal, carrying the subclass's holder and the
 * type name. buildPropertiesDialog creates the contents of both and must run before either is
 * used.
 */
#include "editor/cTQPackNode.h"

#include "editor/cTQDialogParts.h"
#include "editor/cTQEditorHub.h"
#include "engine/cHomogHolder.h"
#include "engine/cNetwork.h"
#include "engine/cResType.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double kLabelOffset = -15;
}

cTQPackNode::cTQPackNode(NodeKind kind)
    : cTQNode(kind)
{ }

cTQPackNode::~cTQPackNode()
{
    // The dialog is created without a parent, so no object tree frees it. The QPointer is null if
    // it was never built or is already gone, and deleting null does nothing.
    delete m_resourceDialog.data();
}

QString cTQPackNode::labelText() const
{
    return QString::fromStdString(GetName());
}

double cTQPackNode::labelOffsetY() const
{
    return kLabelOffset;
}

void cTQPackNode::buildPropertiesDialog()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_nameEdit = dialogParts::lineEdit(QStringLiteral("nameEdit"));
    m_typeEdit = dialogParts::lineEdit(QStringLiteral("typeEdit"));
    m_typeEdit->setReadOnly(true);
    layout->addLayout(dialogParts::labelledRow(tr("   Name: "), m_nameEdit));
    layout->addLayout(dialogParts::labelledRow(tr("ResType: "), m_typeEdit));
    layout->addStretch();
    buildDialogFrame(dialogParts::singleTab(page, tabTitle()));
    m_nameEdit->setFocus();
    buildResourceDialog();
    connect(&cTQEditorHub::instance(), &cTQEditorHub::newResAdded, this,
            &cTQPackNode::populateResCB);
    connect(this, &cTQPackNode::resDlgClosed, &cTQEditorHub::instance(),
            &cTQEditorHub::resDlgClosed);
    // Comes after buildResourceDialog, since the fill needs the combo box and the Accept button.
    populateResCB();
}

void cTQPackNode::buildResourceDialog()
{
    m_resourceDialog = new QDialog;
    m_resourceDialog->setModal(true);
    auto *layout = new QVBoxLayout(m_resourceDialog);
    m_resourceCombo = new QComboBox;
    m_resourceCombo->setObjectName(QStringLiteral("resourceCombo"));
    m_acceptButton = new QPushButton(tr("Accept"));
    auto *addButton = new QPushButton(tr("Add New Resource"));
    addButton->setObjectName(QStringLiteral("addResourceButton"));
    layout->addWidget(new QLabel(resourcePrompt()));
    layout->addWidget(m_resourceCombo);
    layout->addWidget(m_acceptButton);
    layout->addWidget(addButton);
    connect(m_resourceCombo, &QComboBox::currentIndexChanged, this, &cTQPackNode::slotEnableOK);
    // Slots run in connection order: the dialog is accepted first, then slotResAdded sends the
    // choice, both before exec returns.
    connect(m_acceptButton, &QPushButton::clicked, m_resourceDialog, &QDialog::accept);
    connect(m_acceptButton, &QPushButton::clicked, this, &cTQPackNode::slotResAdded);
    connect(addButton, &QPushButton::clicked, this, &cTQPackNode::newRes);
    connect(m_resourceDialog, &QDialog::rejected, this, &cTQPackNode::slotResNotAdded);
}

void cTQPackNode::askForResourceType()
{
    m_resourceDialog->exec();
}

// The list is rebuilt whole, so the names passed with newResAdded are not needed, and an earlier
// selection is lost.
void cTQPackNode::populateResCB(const QString &, const QString &)
{
    m_resourceCombo->clear();
    m_resourceCombo->addItem(QString());
    if (const cNetwork *network = cNetwork::Instance())
        for (const auto &[name, type] : network->GetResTypes())
            if (type->GetKind() == "COMPTYPE")
                m_resourceCombo->addItem(QString::fromStdString(name));
    // Clearing leaves index -1, which slotEnableOK would count as a choice; the empty entry brings
    // it to 0, so Accept stays off until a type is picked.
    slotEnableOK(m_resourceCombo->currentIndex());
}

void cTQPackNode::newRes()
{
    emit cTQEditorHub::instance().resourceTypesDialogRequested();
}

void cTQPackNode::slotEnableOK(int index)
{
    m_acceptButton->setEnabled(index != 0);
}

void cTQPackNode::slotResAdded()
{
    emit resDlgClosed(&holder(), m_resourceCombo->currentText());
}

void cTQPackNode::slotResNotAdded() { }

void cTQPackNode::writeFields()
{
    m_nameEdit->setText(QString::fromStdString(GetName()));
    m_typeEdit->setText(dialogParts::typeName(holder()));
    enableForEditing({m_nameEdit});
}

void cTQPackNode::readFields()
{
    applyName(m_nameEdit);
    acceptUnlessNameRefused();
}
