#pragma once
// The Charts window: one chart at a time of a run or an experiment, chosen by kind. Queue
// content, instances in progress and cumulative production over time (the queues or
// activities ticked in the list), busy and idle shares per equipment type, and for an
// experiment any figure against a varied parameter with its 95% intervals and the unit cost on
// a second axis. Drag a rectangle to zoom in, right-click to zoom out; hovering a line or bar
// tells its value. The chart is saved as PNG or SVG at the size shown. A non-modal child of
// the main window holding its own copy of the figures.
#include "app/cPlannerReport.h"

#include <QDialog>

#include <memory>

class QChart;
class QChartView;
class QComboBox;
class QListWidget;
class QPushButton;

class cChartsWindow : public QDialog
{
    Q_OBJECT
public:
    enum class eKind { QueueContent, InProgress, CumulativeProduction, BusyIdle, Experiment };

    cChartsWindow(QWidget *parent, tPlannerReport report);

    // The kinds this report can show, in the order of the kind box.
    const std::vector<eKind> &kinds() const { return m_kinds; }
    void showKind(eKind kind);
    eKind kind() const;
    QComboBox *kindBox() const { return m_kindBox; }
    // The queues or activities of the time charts, checkable.
    QListWidget *namesList() const { return m_names; }
    QComboBox *figureBox() const { return m_figureBox; }
    QComboBox *parameterBox() const { return m_parameterBox; }
    QChartView *view() const { return m_view; }
    QChart *chart() const;
    // The text of the last hover (also shown as a tool tip).
    const QString &hoverText() const { return m_hoverText; }

    // The chart as shown (zoomed as it is), at the view's size; an empty path (a cancelled dialog)
    // writes nothing.
    bool savePngTo(const QString &path);
    bool saveSvgTo(const QString &path);

    // Export Report…: asks for a file (HTML or PDF) and writes the report, a failure in a box.
    static void ExportReport(QWidget *parent, const tPlannerReport &report);
    // A row of two buttons, "Charts…" and "Export Report…", for the report a results window
    // shows.
    static QWidget *ReportButtons(QWidget *parent, std::shared_ptr<const tPlannerReport> report);

private:
    QChart *makeChart() const;
    void rebuild();
    void fillNames();
    void followHover(QChart *chart);
    void hovered(const QString &text);

    tPlannerReport m_report;
    std::vector<eKind> m_kinds;
    QComboBox *m_kindBox = nullptr;
    QListWidget *m_names = nullptr;
    QComboBox *m_figureBox = nullptr;
    QComboBox *m_parameterBox = nullptr;
    QChartView *m_view = nullptr;
    QString m_hoverText;
};
