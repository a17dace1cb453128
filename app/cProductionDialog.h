#pragma once
// Simulation > Production…: which result counts as the production (an ADDTORESULTS entry or
// an activity's total instances), its unit name and how many of the model's time units make
// an hour. Edits a copy of the settings; the window applies it when the dialog is accepted.
#include "engine/cPlannerSettings.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

class cProductionDialog : public QDialog
{
    Q_OBJECT
public:
    // results: the model's ADDTORESULTS names; activities: its activities.
    cProductionDialog(QWidget *parent, const tPlannerSettings &settings, QStringList results,
                      QStringList activities);

    // The settings with the dialog's choices (the cost rates as they were).
    tPlannerSettings settings() const;

    QComboBox *kindBox() const { return m_kind; }
    QComboBox *nameBox() const { return m_name; }
    QLineEdit *unitField() const { return m_unit; }
    QDoubleSpinBox *perHourField() const { return m_perHour; }

private:
    void fillNames();

    tPlannerSettings m_settings;
    QStringList m_results;
    QStringList m_activities;
    QComboBox *m_kind = nullptr;
    QComboBox *m_name = nullptr;
    QLineEdit *m_unit = nullptr;
    QDoubleSpinBox *m_perHour = nullptr;
};
