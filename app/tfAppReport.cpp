// The planner's answer in the window: the last run's or experiment's figures, the Charts
// window and File > Export Report.
#include "app/cChartsWindow.h"
#include "app/cPlannerReport.h"
#include "app/cProductionDialog.h"
#include "app/tfApp.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextEdit>

QString tfApp::modelName() const
{
    // Only the last suffix is cut: /jobs/north.pit.mod gives "north.pit".
    return m_currentPath.isEmpty() ? tr("Untitled") : QFileInfo(m_currentPath).completeBaseName();
}

// Replaces the single report that startRun also sets, so the charts and the export show whichever
// finished last, run or experiment.
void tfApp::setExperimentReport(const tExperimentResults &results, const QString &seed)
{
    m_lastReport = std::make_unique<tPlannerReport>(
        tPlannerReport::FromExperiment(*this, results, modelName(), seed));
}

void tfApp::showCharts()
{
    if (!m_lastReport) {
        QMessageBox::information(this, tr("Charts"),
                                 tr("Run the model or an experiment first: the charts show the "
                                    "figures of the last one."));
        return;
    }
    auto *window = new cChartsWindow(this, *m_lastReport);
    // Every call opens a new window, which frees itself when closed; no pointer to it is kept
    // here.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void tfApp::exportReport()
{
    if (!m_lastReport) {
        QMessageBox::information(this, tr("Export Report"),
                                 tr("Run the model or an experiment first: the report shows the "
                                    "figures of the last one."));
        return;
    }
    cChartsWindow::ExportReport(this, *m_lastReport);
}

// Unlike exportReport, this shows no message box when there is no report: the caller gets false
// and the reason in error.
bool tfApp::exportReportTo(const QString &path, QString &error)
{
    if (!m_lastReport) {
        error = tr("There is no run to report.");
        return false;
    }
    return m_lastReport->WriteTo(path, error);
}

// Returns while the dialog is still open. The dialog deletes itself on close, so a caller must not
// delete it or keep the pointer beyond that.
cProductionDialog *tfApp::showProductionDialog()
{
    // The names the model code gives its results; others can be typed.
    static const QRegularExpression entry(
        QStringLiteral("\\bADDTORESULTS\\s+([A-Za-z_][A-Za-z0-9_.]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList results;
    // This is a plain text search that needs no parsed model: "addtoresults Hours SimTime/60"
    // yields "Hours".
    for (auto match = entry.globalMatch(m_codeEditor->toPlainText()); match.hasNext();)
        results << match.next().captured(1);
    // The comparison is case-sensitive, so "Hours" and "hours" both stay.
    results.removeDuplicates();
    results.sort();
    QStringList activities;
    for (const auto &[name, element] : GetElements())
        if (FindView(name)->activity)
            activities << QString::fromStdString(name);
    auto *dialog = new cProductionDialog(this, PlannerSettings(), results, activities);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Settings are written back only on acceptance; cancelling changes nothing and records no
    // edit.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // Asked again here because the dialog does not block its caller, and a run may be in
        // progress by the time it is accepted.
        if (refuseDuringRun())
            return;
        PlannerSettings() = dialog->settings();
        recordEdit(tr("Set the production"));
    });
    dialog->setModal(true);
    dialog->show();
    return dialog;
}
