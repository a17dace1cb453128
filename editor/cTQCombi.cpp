/*
 * Shows an engine Combi as a canvas node and lets the user edit it. The label and the dialog
 * fields are filled from the engine's getters, and readFields passes edits back through its
 * setters. buildPropertiesDialog creates the line edits, so it must run before writeFields or
 * readFields. During a run, the overridden engine hooks drive the highlight from stage to stage.
 */
#include "editor/cTQCombi.h"

#include "editor/cTQDialogParts.h"
#include "editor/cTQSettings.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

cTQCombi::cTQCombi()
    : cTQNode(NodeKind::Combi)
{ }

cTQCombi::~cTQCombi() = default;

QString cTQCombi::labelText() const
{
    return label(shortenedText(QString::fromStdString(GetDurationText())));
}

QString cTQCombi::shownLabel() const
{
    return label(wrappedText(QString::fromStdString(GetDurationText())));
}

// Shared by the short and the wrapped label, which differ only in the duration passed in. In run
// mode, priority 5, name Load, two current instances and duration 3 give the lines "5", "Load | 2"
// and "3".
QString cTQCombi::label(const QString &duration) const
{
    QString label;
    const QString priority = QString::fromStdString(GetPriorityText());
    // The comparison is on text, so "0" is left out but "0.0" would be shown.
    if (priority != QLatin1String("0"))
        label += priority + QLatin1Char('\n');
    label += QString::fromStdString(GetName());
    if (cTQSettings::runMode())
        label += QStringLiteral(" | ") + QString::number(CurInst);
    return label + QLatin1Char('\n') + duration;
}

void cTQCombi::buildPropertiesDialog()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_nameEdit = dialogParts::lineEdit(QStringLiteral("nameEdit"));
    m_durationEdit = dialogParts::lineEdit(QStringLiteral("durationEdit"));
    m_priorityEdit = dialogParts::lineEdit(QStringLiteral("priorityEdit"));
    m_semaphoreEdit = dialogParts::lineEdit(QStringLiteral("semaphoreEdit"));
    form->addRow(tr("Name:"), m_nameEdit);
    form->addRow(tr("Duration:"), m_durationEdit);
    form->addRow(tr("Priority:"), m_priorityEdit);
    form->addRow(tr("Semaphore: "), m_semaphoreEdit);
    // The same keys are used in modelFieldText and readFields, so a changed key must be changed in
    // all three.
    registerField("DURATION", m_durationEdit);
    registerField("PRIORITY", m_priorityEdit);
    registerField("SEMAPHORE", m_semaphoreEdit);
    buildDialogFrame(dialogParts::singleTab(page, tr("Combi Properties")));
    m_nameEdit->setFocus();
}

// An unknown key gives an empty string.
QString cTQCombi::modelFieldText(std::string_view key) const
{
    const std::string text = key == "DURATION"    ? GetDurationText()
                             : key == "PRIORITY"  ? GetPriorityText()
                             : key == "SEMAPHORE" ? GetSemaphoreText()
                                                  : std::string();
    return QString::fromStdString(text);
}

void cTQCombi::writeFields()
{
    m_nameEdit->setText(QString::fromStdString(GetName()));
    m_durationEdit->setText(QString::fromStdString(GetDurationText()));
    m_priorityEdit->setText(QString::fromStdString(GetPriorityText()));
    m_semaphoreEdit->setText(QString::fromStdString(GetSemaphoreText()));
    enableForEditing({m_nameEdit, m_durationEdit, m_priorityEdit, m_semaphoreEdit});
}

void cTQCombi::readFields()
{
    // Nothing here stops after the name, so the other fields are handed over even if it is
    // refused; acceptUnlessNameRefused must come last.
    applyName(m_nameEdit);
    applySelected("DURATION", [this](const std::string &text) { SetDurationText(text); });
    applySelected("PRIORITY", [this](const std::string &text) { SetPriorityText(text); });
    applyField("SEMAPHORE", [this](const std::string &text) { SetSemaphoreText(text); });
    acceptUnlessNameRefused();
}

// --- Animation: the model's work first, then the highlight and the waits.

void cTQCombi::BeforeDraws()
{
    cNodeActCombi::BeforeDraws();
    animatedHighlight(0);
}

void cTQCombi::OnStart()
{
    cNodeActCombi::OnStart();
    animatedHighlight(1, true);
}

void cTQCombi::Animate()
{
    cNodeActCombi::Animate();
    animatedHighlight(2);
}

void cTQCombi::BeforeEnd()
{
    cNodeActCombi::BeforeEnd();
    animatedHighlight(3, true);
}

void cTQCombi::OnEnd()
{
    cNodeActCombi::OnEnd();
    // This hook sets the highlight directly, so it has to check the setting itself; without
    // animation it neither marks the node nor waits.
    if (!cTQSettings::animate())
        return;
    setHighlight(3);
    update();
    // The wait comes before the reset so that the end highlight can be seen.
    animationWait();
    setHighlight(0);
}

void cTQCombi::InstancesChanged()
{
    cNodeActCombi::InstancesChanged();
    repaintTabWidget();
}
