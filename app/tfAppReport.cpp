// The planner's answer in the window: the last run's or experiment's figures, the Charts
// window and File > Export Report.
#include "app/cChartsWindow.h"
#include "app/cPlannerReport.h"
#include "app/tfApp.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>

QString tfApp::modelName() const
{
    return m_currentPath.isEmpty() ? tr("Untitled") : QFileInfo(m_currentPath).completeBaseName();
}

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

bool tfApp::exportReportTo(const QString &path, QString &error)
{
    if (!m_lastReport) {
        error = tr("There is no run to report.");
        return false;
    }
    return m_lastReport->WriteTo(path, error);
}
