/*
 * Builds a dialog that shows one chart at a time from its own copy of a report. The constructor
 * works out which kinds the report has data for, and an index in the kind box is also an index
 * into m_kinds. A change of kind refills the names list and then rebuilds the chart; a change of
 * figure, parameter or tick only rebuilds it. A rebuild makes a new chart, connects its series to
 * the hover text and swaps it into the view. Two static functions serve other windows, one
 * exporting the report and the other making the buttons that lead here.
 */
#include "app/cChartsWindow.h"

#include "app/cCharts.h"
#include "app/cTextExport.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineSeries>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumWidth = 900;
constexpr int kMinimumHeight = 560;
constexpr int kListWidth = 200;

QString kindName(cChartsWindow::eKind kind)
{
    switch (kind) {
    case cChartsWindow::eKind::QueueContent: return cChartsWindow::tr("Queue content over time");
    case cChartsWindow::eKind::InProgress: return cChartsWindow::tr("Instances in progress");
    case cChartsWindow::eKind::CumulativeProduction:
        return cChartsWindow::tr("Cumulative production");
    case cChartsWindow::eKind::BusyIdle:
        return cChartsWindow::tr("Busy and idle per equipment type");
    case cChartsWindow::eKind::Experiment: return cChartsWindow::tr("Result against a parameter");
    }
    // Reached only for a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new kind lacks a name.
    return {};
}

// The default also takes BusyIdle and Experiment, which have no series of their own, so callers
// test overTime first.
cCharts::eSeries seriesOf(cChartsWindow::eKind kind)
{
    switch (kind) {
    case cChartsWindow::eKind::QueueContent: return cCharts::eSeries::QueueContent;
    case cChartsWindow::eKind::InProgress: return cCharts::eSeries::InProgress;
    default: return cCharts::eSeries::CumulativeEnds;
    }
}

// The kinds drawn by cCharts::Series, which are also the ones that use the names list.
bool overTime(cChartsWindow::eKind kind)
{
    return kind == cChartsWindow::eKind::QueueContent || kind == cChartsWindow::eKind::InProgress ||
           kind == cChartsWindow::eKind::CumulativeProduction;
}

} // namespace

cChartsWindow::cChartsWindow(QWidget *parent, tPlannerReport report)
    : QDialog(parent)
    , m_report(std::move(report))
{
    // The parameter has been moved from by now, so everything from here on reads m_report.
    setWindowTitle(tr("Charts: %1").arg(m_report.modelName));
    // An experiment's answer is the result against its parameter: that chart comes first.
    if (m_report.HasExperimentChart())
        m_kinds.push_back(eKind::Experiment);
    if (!m_report.record.Queues().empty())
        m_kinds.push_back(eKind::QueueContent);
    if (!m_report.record.Activities().empty()) {
        m_kinds.push_back(eKind::InProgress);
        m_kinds.push_back(eKind::CumulativeProduction);
    }
    if (!m_report.equipment.empty())
        m_kinds.push_back(eKind::BusyIdle);

    m_kindBox = new QComboBox(this);
    m_kindBox->setObjectName(QStringLiteral("chartKind"));
    // Items go in the order of m_kinds, because kind() and showKind() turn box indexes into
    // positions there. The boxes are filled before their signals are connected, so no rebuild runs
    // while the view is still missing.
    for (eKind kind : m_kinds)
        m_kindBox->addItem(kindName(kind));
    m_figureBox = new QComboBox(this);
    m_figureBox->setObjectName(QStringLiteral("chartFigure"));
    // The label is what the user reads; the raw figure name travels as item data, which makeChart
    // passes on to Points.
    for (const QString &figure : m_report.PointFigures())
        m_figureBox->addItem(tPlannerReport::FigureLabel(figure), figure);
    // findData gives -1 when the report lacks this figure, and max turns that into the first
    // entry.
    m_figureBox->setCurrentIndex(
        std::max(0, m_figureBox->findData(QStringLiteral("ProductionPerHour"))));
    m_parameterBox = new QComboBox(this);
    m_parameterBox->setObjectName(QStringLiteral("chartParameter"));
    m_parameterBox->addItems(m_report.parameters);
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("chartNames"));
    m_names->setMaximumWidth(kListWidth);
    m_view = new QChartView(this);
    m_view->setRenderHint(QPainter::Antialiasing);
    // Qt Charts' own zoom: drag a rectangle in, right-click out.
    m_view->setRubberBand(QChartView::RectangleRubberBand);

    auto *resetZoom = new QPushButton(tr("Reset Zoom"), this);
    auto *png = new QPushButton(tr("Save as PNG…"), this);
    auto *svg = new QPushButton(tr("Save as SVG…"), this);
    auto *choices = new QHBoxLayout;
    choices->addWidget(new QLabel(tr("Chart:"), this));
    choices->addWidget(m_kindBox, 1);
    choices->addWidget(m_figureBox, 1);
    choices->addWidget(m_parameterBox);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_names);
    middle->addWidget(m_view, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(tr("Drag to zoom in, right-click to zoom out."), this));
    buttons->addStretch();
    buttons->addWidget(resetZoom);
    buttons->addWidget(png);
    buttons->addWidget(svg);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    // The list is refilled first, because makeChart reads its ticks; the other way round the new
    // chart would be drawn from the previous kind's names.
    connect(m_kindBox, &QComboBox::currentIndexChanged, this, [this] {
        fillNames();
        rebuild();
    });
    connect(m_figureBox, &QComboBox::currentIndexChanged, this, &cChartsWindow::rebuild);
    connect(m_parameterBox, &QComboBox::currentIndexChanged, this, &cChartsWindow::rebuild);
    connect(m_names, &QListWidget::itemChanged, this, &cChartsWindow::rebuild);
    // The chart is looked up at the press, not captured, since each rebuild deletes the one
    // before.
    connect(resetZoom, &QPushButton::pressed, this, [this] {
        if (QChart *shown = chart())
            shown->zoomReset();
    });
    connect(png, &QPushButton::pressed, this, [this] {
        savePngTo(
            QFileDialog::getSaveFileName(this, tr("Save Chart as PNG"), "chart.png", "*.png"));
    });
    connect(svg, &QPushButton::pressed, this, [this] {
        saveSvgTo(
            QFileDialog::getSaveFileName(this, tr("Save Chart as SVG"), "chart.svg", "*.svg"));
    });
    // The boxes got their first selection before the connections existed, so the first fill and
    // chart are made by hand.
    fillNames();
    rebuild();
}

// With no kinds the box has index -1 and QueueContent is only a placeholder. Code that acts on the
// result must therefore check m_kinds for emptiness as well.
cChartsWindow::eKind cChartsWindow::kind() const
{
    const int index = m_kindBox->currentIndex();
    return index < 0 ? eKind::QueueContent : m_kinds[std::size_t(index)];
}

// A kind this report cannot show is ignored and the present chart stays. Otherwise the box's
// change signal does the refill and rebuild.
void cChartsWindow::showKind(eKind kind)
{
    const auto it = std::find(m_kinds.begin(), m_kinds.end(), kind);
    if (it != m_kinds.end())
        m_kindBox->setCurrentIndex(int(it - m_kinds.begin()));
}

QChart *cChartsWindow::chart() const
{
    return m_view->chart();
}

// Shows the controls that fit the chosen kind and fills the names list with its starting ticks. It
// does not draw; the caller follows it with rebuild.
void cChartsWindow::fillNames()
{
    // Adding items and setting their ticks would emit itemChanged, and each one would rebuild the
    // chart from a half-filled list.
    const bool signalsWere = m_names->blockSignals(true);
    m_names->clear();
    const eKind shown = kind();
    m_names->setVisible(overTime(shown) && !m_kinds.empty());
    m_figureBox->setVisible(shown == eKind::Experiment && !m_kinds.empty());
    // A single parameter leaves nothing to choose, so its box stays hidden, while makeChart still
    // reads index 0 from it.
    m_parameterBox->setVisible(shown == eKind::Experiment && m_report.parameters.size() > 1);
    if (overTime(shown) && !m_kinds.empty()) {
        // Cumulative production starts with the production activity alone, if it is one.
        const tPlannerSettings &settings = m_report.settings;
        const bool production = shown == eKind::CumulativeProduction &&
                                settings.production == tPlannerSettings::eProduction::Activity;
        // Queue content starts with the equipment's queues, as the report shows it.
        const QStringList &queues = m_report.chartedQueues;
        const bool someQueues = shown == eKind::QueueContent && !queues.isEmpty();
        // Giving the list as parent appends the item to it, so the list owns the item and clear()
        // deletes it.
        for (const QString &name : cCharts::Names(m_report.record, seriesOf(shown))) {
            auto *item = new QListWidgetItem(name, m_names);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // With queues A, B and C in the record and only B charted in the report, B starts
            // ticked and the others unticked. With neither preference in force everything starts
            // ticked.
            const bool checked = production   ? name.toStdString() == settings.productionName
                                 : someQueues ? queues.contains(name)
                                              : true;
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_names->blockSignals(signalsWere);
    if (layout()) // the chart takes the list's room at once, not at the next event
        layout()->activate();
}

// Makes a new chart from the present state of the boxes and ticks and leaves its ownership to the
// caller. Nothing in the window changes, so rebuild alone decides when it is shown.
QChart *cChartsWindow::makeChart() const
{
    // This must come before kind() is used, whose placeholder answer would lead to a queue chart
    // with no data.
    if (m_kinds.empty()) {
        auto *empty = new QChart;
        empty->setTitle(tr("Run the model to see its charts."));
        return empty;
    }
    const eKind shown = kind();
    if (overTime(shown)) {
        QStringList names;
        for (int i = 0; i < m_names->count(); ++i)
            if (m_names->item(i)->checkState() == Qt::Checked)
                names << m_names->item(i)->text();
        // None ticked shows none, not all.
        if (names.isEmpty())
            names << QString();
        QChart *chart = cCharts::Series(m_report.record, seriesOf(shown), names);
        if (shown == eKind::CumulativeProduction)
            chart->setTitle(kindName(shown));
        m_report.NameSeriesChart(chart);
        return chart;
    }
    // The shares belong to one scenario, so its label, if it has one, follows the title in
    // brackets: a title "Shares" and a label "N=3" give "Shares (N=3)".
    if (shown == eKind::BusyIdle) {
        const tReportScenario &charted = m_report.scenarios[m_report.ChartedScenario()];
        QChart *chart = cCharts::BusyIdle(charted.summary, m_report.equipment);
        if (!charted.label.isEmpty())
            chart->setTitle(chart->title() + QStringLiteral(" (") + charted.label +
                            QLatin1Char(')'));
        return chart;
    }
    // An empty box has index -1, which would become a huge number when cast to size_t; max makes
    // it 0.
    const std::size_t parameter = std::size_t(std::max(0, m_parameterBox->currentIndex()));
    const QString figure = m_figureBox->currentData().toString();
    return cCharts::Experiment(m_report.Points(parameter, figure.toStdString()),
                               m_report.parameters.value(int(parameter)),
                               m_figureBox->currentText());
}

// The hover connections are made before the chart is shown. The old pointer has to be fetched
// before setChart, after which the view only knows the new chart. A zoom does not survive, as it
// belonged to the old chart.
void cChartsWindow::rebuild()
{
    QChart *next = makeChart();
    followHover(next);
    QChart *previous = m_view->chart();
    m_view->setChart(next);
    delete previous; // the view gives up a chart it is handed a new one for
}

// Connects the line and stacked bar series; series of another type give no hover text. The
// connections go away with the series when rebuild deletes the chart, so nothing has to be
// disconnected.
void cChartsWindow::followHover(QChart *chart)
{
    for (QAbstractSeries *series : chart->series()) {
        if (auto *line = qobject_cast<QXYSeries *>(series)) {
            const QString name = line->name();
            // The state is true on entering a line and false on leaving it, so the last text stays
            // after the pointer has gone. A line "Q" at x 30 and y 12.3456789 reads "Q: 12.3457 at
            // 30", with six significant digits. A line without a name is reported as the 95%
            // interval.
            connect(line, &QXYSeries::hovered, this,
                    [this, name](const QPointF &point, bool state) {
                        if (state)
                            hovered(QStringLiteral("%1: %2 at %3")
                                        .arg(name.isEmpty() ? tr("95% interval") : name)
                                        .arg(point.y(), 0, 'g', 6)
                                        .arg(point.x(), 0, 'g', 6));
                    });
        } else if (auto *bars = qobject_cast<QStackedBarSeries *>(series)) {
            // The bars stand in the order of m_report.equipment, the list makeChart gave to
            // BusyIdle, so a bar's index finds its type. The names are copied into the lambda,
            // which outlives this call.
            const QStringList types = [&] {
                QStringList names;
                for (const std::string &type : m_report.equipment)
                    names << QString::fromStdString(type);
                return names;
            }();
            connect(bars, &QStackedBarSeries::hovered, this,
                    [this, types](bool state, int index, QBarSet *set) {
                        // A share of 62.54 in the set "Busy" of type "Truck" reads "Truck Busy:
                        // 62.5%".
                        if (state)
                            hovered(QStringLiteral("%1 %2: %3%")
                                        .arg(types.value(index), set->label())
                                        .arg(set->at(index), 0, 'f', 1));
                    });
        }
    }
}

// The text is kept as well as shown, so hoverText() can return it after the tool tip has vanished.
void cChartsWindow::hovered(const QString &text)
{
    m_hoverText = text;
    QToolTip::showText(QCursor::pos(), text, m_view);
}

bool cChartsWindow::savePngTo(const QString &path)
{
    if (path.isEmpty())
        return false;
    return cTextExport::Write(this, path, cCharts::WidgetToPng(m_view));
}

// The chart's present title goes along, including any scenario label that makeChart added.
bool cChartsWindow::saveSvgTo(const QString &path)
{
    if (path.isEmpty())
        return false;
    return cTextExport::Write(this, path, cCharts::WidgetToSvg(m_view, chart()->title()));
}

// A model named "Quarry" is offered as "Quarry-report.html". The filter picked in the dialog is
// not read back, so WriteTo has only the path to go by.
void cChartsWindow::ExportReport(QWidget *parent, const tPlannerReport &report)
{
    const QString path = QFileDialog::getSaveFileName(
        parent, tr("Export Report"), report.modelName + QStringLiteral("-report.html"),
        tr("HTML report (*.html);;PDF report (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!report.WriteTo(path, error))
        QMessageBox::warning(parent, tr("Unable to write file"), error);
}

// The lambdas hold the shared pointer by value, which keeps the report alive as long as the
// connections. The parent is their context object, so they end with it, and it also becomes the
// parent of the windows and dialogs opened.
QWidget *cChartsWindow::ReportButtons(QWidget *parent, std::shared_ptr<const tPlannerReport> report)
{
    auto *row = new QWidget(parent);
    auto *charts = new QPushButton(tr("Charts…"), row);
    charts->setObjectName(QStringLiteral("chartsButton"));
    auto *exportReport = new QPushButton(tr("Export Report…"), row);
    exportReport->setObjectName(QStringLiteral("reportButton"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(charts);
    layout->addWidget(exportReport);
    layout->addStretch();
    connect(charts, &QPushButton::pressed, parent, [parent, report] {
        // Each press opens another window with its own copy of the report, so several can be
        // compared side by side. They are shown without blocking and delete themselves on closing.
        auto *window = new cChartsWindow(parent, *report);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    });
    connect(exportReport, &QPushButton::pressed, parent,
            [parent, report] { ExportReport(parent, *report); });
    return row;
}
