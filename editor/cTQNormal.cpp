/*
 * Builds the Normal activity's label, edits its name and duration, and shows its run on screen.
 * The label and the dialog read both values from the engine object, and readFields hands the
 * edited ones back to it. Each engine event handler calls the cNodeActNormal version first, so
 * highlights, waits and repaints follow the model's work.
 */
#include "editor/cTQNormal.h"

#include "editor/cTQDialogParts.h"
#include "editor/cTQSettings.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

cTQNormal::cTQNormal()
    : cTQNode(NodeKind::Normal)
{ }

cTQNormal::~cTQNormal() = default;

QString cTQNormal::labelText() const
{
    // A duration of 25 characters is cut here to its first 10 and "..."; shownLabel wraps the same
    // text into lines of 10, 10 and 5.
    return label(shortenedText(QString::fromStdString(GetDurationText())));
}

QString cTQNormal::shownLabel() const
{
    return label(wrappedText(QString::fromStdString(GetDurationText())));
}

QString cTQNormal::label(const QString &duration) const
{
    QString label = QString::fromStdString(GetName());
    // In run mode the count joins the name: "Dig" with CurInst 3 gives "Dig | 3" above the
    // duration.
    if (cTQSettings::runMode())
        label += QStringLiteral(" | ") + QString::number(CurInst);
    return label + QLatin1Char('\n') + duration;
}

void cTQNormal::buildPropertiesDialog()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_nameEdit = dialogParts::lineEdit(QStringLiteral("nameEdit"));
    m_durationEdit = dialogParts::lineEdit(QStringLiteral("durationEdit"), false);
    form->addRow(tr("Name:"), m_nameEdit);
    form->addRow(tr("Duration:"), m_durationEdit);
    registerField("DURATION", m_durationEdit);
    buildDialogFrame(dialogParts::singleTab(page, tr("Normal Properties")));
    m_nameEdit->setFocus();
}

QString cTQNormal::modelFieldText(std::string_view key) const
{
    return key == "DURATION" ? QString::fromStdString(GetDurationText()) : QString();
}

void cTQNormal::writeFields()
{
    m_nameEdit->setText(QString::fromStdString(GetName()));
    m_durationEdit->setText(QString::fromStdString(GetDurationText()));
    enableForEditing({m_nameEdit, m_durationEdit});
}

void cTQNormal::readFields()
{
    applyName(m_nameEdit);
    // The key must match the one given to registerField and tested in modelFieldText.
    applySelected("DURATION", [this](const std::string &text) { SetDurationText(text); });
    acceptUnlessNameRefused();
}

// --- Animation: the model's work first, then the highlight and the waits.

void cTQNormal::OnStart()
{
    cNodeActNormal::OnStart();
    animatedHighlight(1, true);
}

// The highlight shows also without animation; only the wait depends on it.
void cTQNormal::Animate()
{
    cNodeActNormal::Animate();
    showHighlight(2, cTQSettings::animate());
    showHighlight(0);
}

void cTQNormal::BeforeEnd()
{
    cNodeActNormal::BeforeEnd();
    animatedHighlight(3, true);
}

void cTQNormal::OnEnd()
{
    cNodeActNormal::OnEnd();
    if (!cTQSettings::animate())
        return;
    showHighlight(3, true);
    // State 0 is set before the second wait, so that this pause follows it and not state 3.
    setHighlight(0);
    animationWait();
}

void cTQNormal::InstancesChanged()
{
    cNodeActNormal::InstancesChanged();
    repaintTabWidget();
}
