/*
 * Connects the engine Consolidator's name and condition text to a two-field dialog and adds
 * highlighting to its simulation steps. writeFields copies the model into the widgets, readFields
 * hands the edits back, and the keyed accessors reach the condition alone under CONSOLIDATEWHEN.
 * The widget pointers stay null until buildPropertiesDialog has run, so code that touches them
 * needs the dialog first.
 */
#include "editor/cTQConsolidator.h"

#include "editor/cTQDialogParts.h"
#include "editor/cTQSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

cTQConsolidator::cTQConsolidator()
    : cTQNode(NodeKind::Consolidator)
{ }

cTQConsolidator::~cTQConsolidator() = default;

QString cTQConsolidator::labelText() const
{
    return QString::fromStdString(GetName());
}

void cTQConsolidator::buildPropertiesDialog()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_nameEdit = dialogParts::lineEdit(QStringLiteral("nameEdit"));
    m_conditionEdit = new QTextEdit;
    m_conditionEdit->setObjectName(QStringLiteral("conditionEdit"));
    layout->addLayout(dialogParts::labelledRow(tr("Name: "), m_nameEdit));
    layout->addWidget(new QLabel(tr("Consolidate When: ")));
    layout->addWidget(m_conditionEdit);
    buildDialogFrame(dialogParts::singleTab(page, tr("Consolidator Properties")));
    m_nameEdit->setFocus();
}

QString cTQConsolidator::fieldText(std::string_view key) const
{
    if (key != "CONSOLIDATEWHEN")
        return {};
    // Once the dialog exists its text wins over the model's, so the caller also sees an edit not
    // yet applied.
    return hasDialog() ? m_conditionEdit->toPlainText()
                       : QString::fromStdString(GetConditionText());
}

void cTQConsolidator::setFieldText(std::string_view key, const QString &text)
{
    if (key != "CONSOLIDATEWHEN")
        return;
    // m_conditionEdit is null until the dialog is built. The text goes to the widget only and
    // reaches the model through readFields.
    ensureDialog();
    m_conditionEdit->setPlainText(text);
}

QWidget *cTQConsolidator::fieldWidget(std::string_view key) const
{
    // Also null for this key while no dialog has been built.
    return key == "CONSOLIDATEWHEN" ? m_conditionEdit : nullptr;
}

void cTQConsolidator::writeFields()
{
    m_nameEdit->setText(QString::fromStdString(GetName()));
    m_conditionEdit->setPlainText(QString::fromStdString(GetConditionText()));
    enableForEditing({m_nameEdit, m_conditionEdit});
}

void cTQConsolidator::readFields()
{
    applyName(m_nameEdit);
    applyField("CONSOLIDATEWHEN", [this](const std::string &text) { SetConditionText(text); });
    acceptUnlessNameRefused();
}

// --- Animation: the model's work first, then the highlight and the waits.

void cTQConsolidator::OnStart()
{
    cNodeConsolidator::OnStart();
    animatedHighlight(1, true);
}

void cTQConsolidator::Animate()
{
    cNodeConsolidator::Animate();
    animatedHighlight(1, true);
}

void cTQConsolidator::BeforeEnd()
{
    cNodeConsolidator::BeforeEnd();
    animatedHighlight(2, true);
}

void cTQConsolidator::OnEnd()
{
    cNodeConsolidator::OnEnd();
    // With animation off the highlight is left untouched; otherwise state 3 is shown and then
    // cleared to 0.
    if (!cTQSettings::animate())
        return;
    showHighlight(3, true);
    setHighlight(0);
}
