#pragma once
// Simulation > Experiment…: the replications, the seed, the model's parameters with their
// values (one value: the same in every scenario; several: one scenario each) and the jobs.
// Start runs the experiment on a copy of the model as drawn, in worker processes, behind a
// progress dialog that can cancel it; the window stays responsive meanwhile. At the end the
// results window with the statistics opens. A child of the main window, deleted when closed.
#include "app/cExperimentOptions.h"

#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

class QLineEdit;
class QProgressDialog;
class QSpinBox;
class QTableWidget;
class cExperimentRunner;
class tfApp;

class cExperimentDialog : public QDialog
{
    Q_OBJECT
public:
    explicit cExperimentDialog(tfApp &window);
    ~cExperimentDialog() override;

    QSpinBox *replicationsBox() const { return m_reps; }
    QLineEdit *seedField() const { return m_seed; }
    QSpinBox *jobsBox() const { return m_jobs; }
    QTableWidget *parameterTable() const { return m_parameters; }
    // The options the fields stand for; nothing and the reason when they are not valid.
    std::optional<tExperimentOptions> options(QString &error) const;
    cExperimentRunner *runner() const { return m_runner.get(); }
    // The results window of the finished experiment, if one was opened.
    QDialog *resultsWindow() const { return m_results; }

public slots:
    // Checks the fields (a box tells what is wrong), writes the model copy and starts.
    bool startExperiment();
    void addParameter();
    void removeParameter();

signals:
    void experimentFinished();

private:
    void showProgress(int done, int total);
    void finished();

    tfApp &m_window;
    QSpinBox *m_reps = nullptr;
    QLineEdit *m_seed = nullptr;
    QSpinBox *m_jobs = nullptr;
    QTableWidget *m_parameters = nullptr;
    QTemporaryDir m_folder; // the model copy the workers read
    std::unique_ptr<cExperimentRunner> m_runner;
    QPointer<QProgressDialog> m_progress;
    QPointer<QDialog> m_results;
};
