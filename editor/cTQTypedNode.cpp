/*
 * Gives a node a dialog with a name field and a resource type list, and moves values between those
 * fields and the engine part that the subclass supplies through holder(). The dialog must be built
 * before fields are written or read, as the two widget pointers are null until then.
 */
#include "editor/cTQTypedNode.h"

#include "editor/cTQDialogParts.h"
#include "editor/cTQEditorHub.h"
#include "engine/cHomogHolder.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
constexpr double kLabelOffset = -15;
}

cTQTypedNode::cTQTypedNode(NodeKind kind)
    : cTQNode(kind)
{ }

cTQTypedNode::~cTQTypedNode() = default;

QString cTQTypedNode::labelText() const
{
    return QString::fromStdString(GetName());
}

double cTQTypedNode::labelOffsetY() const
{
    return kLabelOffset;
}

void cTQTypedNode::buildPropertiesDialog()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_nameEdit = dialogParts::lineEdit(QStringLiteral("nameEdit"));
    m_typeCombo = dialogParts::typeCombo();
    form->addRow(tr("Name:"), m_nameEdit);
    form->addRow(tr("Resource Type:"), m_typeCombo);
    buildDialogFrame(dialogParts::singleTab(page, tabTitle()));
    m_nameEdit->setFocus();
    // Keeps the list current while the dialog exists; the direct call below does the first fill,
    // with both names empty.
    connect(&cTQEditorHub::instance(), &cTQEditorHub::newResAdded, this,
            &cTQTypedNode::populateResCB);
    populateResCB();
}

void cTQTypedNode::populateResCB(const QString &newName, const QString &oldName)
{
    dialogParts::refillTypeCombo(*m_typeCombo, newName, oldName);
}

void cTQTypedNode::writeFields()
{
    m_nameEdit->setText(QString::fromStdString(GetName()));
    m_typeCombo->setCurrentText(dialogParts::typeName(holder()));
    enableForEditing({m_nameEdit, m_typeCombo});
}

void cTQTypedNode::readFields()
{
    // The type choice is applied before the check for a refused name, which comes last.
    applyName(m_nameEdit);
    dialogParts::applyTypeChoice(holder(), *this, *m_typeCombo);
    acceptUnlessNameRefused();
}
