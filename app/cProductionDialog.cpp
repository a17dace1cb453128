/*
 * Edits the production part of the planner settings on a private copy, which settings() hands back
 * with the choices made. The index of the kind box steers the rest: fillNames loads the matching
 * names, the check in the constructor decides whether OK is enabled, and settings() turns the
 * index into an eProduction through kKinds. All three rely on the same row order.
 */
#include "app/cProductionDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The kind box's rows, in the order of eProduction.
constexpr tPlannerSettings::eProduction kKinds[] = {tPlannerSettings::eProduction::None,
                                                    tPlannerSettings::eProduction::Result,
                                                    tPlannerSettings::eProduction::Activity};
constexpr double kMaxPerHour = 1e9;
} // namespace

cProductionDialog::cProductionDialog(QWidget *parent, const tPlannerSettings &settings,
                                     QStringList results, QStringList activities)
    : QDialog(parent)
    , m_settings(settings)
    , m_results(std::move(results))
    , m_activities(std::move(activities))
{
    setWindowTitle(tr("Production"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("productionKind"));
    // These rows must stay in the order of kKinds: the check takes index 0 as None, and fillNames
    // takes 1 as results and 2 as activities.
    m_kind->addItems({tr("None"), tr("A result (ADDTORESULTS)"), tr("An activity's instances")});
    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("productionName"));
    // A result the code has not named yet can be typed.
    m_name->setEditable(true);
    m_unit = new QLineEdit(QString::fromStdString(settings.unitName), this);
    m_unit->setObjectName(QStringLiteral("productionUnit"));
    m_perHour = new QDoubleSpinBox(this);
    m_perHour->setObjectName(QStringLiteral("productionPerHour"));
    // The decimals come before the range, because a spin box rounds its limits to its decimals: at
    // the default of two, the lower limit 1e-6 would become 0.
    m_perHour->setDecimals(6);
    m_perHour->setRange(1e-6, kMaxPerHour);
    m_perHour->setValue(settings.timeUnitsPerHour);

    auto *form = new QFormLayout(this);
    form->addRow(tr("Production:"), m_kind);
    form->addRow(tr("Result or activity:"), m_name);
    form->addRow(tr("Unit name:"), m_unit);
    form->addRow(tr("Time units per hour:"), m_perHour);
    form->addRow(new QLabel(tr("The cost rates are set per resource type in the resource "
                               "types dialog."),
                            this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (kKinds[i] == settings.production)
            m_kind->setCurrentIndex(i);
    // No signal is connected yet, so the list is filled by hand for the stored kind. The stored
    // name goes in afterwards, since filling replaces the text, and it is shown even when the list
    // lacks it.
    fillNames();
    m_name->setCurrentText(QString::fromStdString(settings.productionName));
    connect(m_kind, &QComboBox::currentIndexChanged, this, &cProductionDialog::fillNames);
    // Without a production, its name and unit mean nothing; an empty name cannot be accepted.
    auto check = [this, buttons] {
        const bool none = m_kind->currentIndex() == 0;
        m_name->setEnabled(!none);
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(none || (!m_name->currentText().trimmed().isEmpty() &&
                                  !m_unit->text().trimmed().isEmpty()));
    };
    connect(m_kind, &QComboBox::currentIndexChanged, this, check);
    connect(m_name, &QComboBox::currentTextChanged, this, check);
    connect(m_unit, &QLineEdit::textChanged, this, check);
    // The values above were set before the check was connected, so the first state of OK is worked
    // out here.
    check();
}

void cProductionDialog::fillNames()
{
    // Read before clear(), which empties the edit field too.
    const QString typed = m_name->currentText();
    m_name->clear();
    const int kind = m_kind->currentIndex();
    m_name->addItems(kind == 1 ? m_results : kind == 2 ? m_activities : QStringList());
    // A typed result name survives the refill even when the list lacks it, but an activity has to
    // be in the list: going from the result "Loads" to the activities "Haul" and "Dump" leaves
    // "Haul" selected.
    if (m_name->findText(typed) >= 0 || kind == 1)
        m_name->setCurrentText(typed);
}

tPlannerSettings cProductionDialog::settings() const
{
    tPlannerSettings settings = m_settings;
    // An index of -1, when no row is selected, counts as row 0.
    settings.production = kKinds[std::max(0, m_kind->currentIndex())];
    if (settings.production == tPlannerSettings::eProduction::None) {
        // Back to no production at all, so that the file holds no record for it.
        const tPlannerSettings none;
        // Only the production fields return to their defaults; the rest, the cost rates among
        // them, stays as copied.
        settings.productionName = none.productionName;
        settings.unitName = none.unitName;
        settings.timeUnitsPerHour = none.timeUnitsPerHour;
        return settings;
    }
    settings.productionName = m_name->currentText().trimmed().toStdString();
    settings.unitName = m_unit->text().trimmed().toStdString();
    settings.timeUnitsPerHour = m_perHour->value();
    return settings;
}
