/*
 * Shows one finished experiment in two tables and saves it as CSV. The constructor moves the
 * results into m_results before anything else, because both tables are built from that member and
 * the save methods read it later. cReplicationsTable makes the statistics table, formats result
 * values and writes the CSV files; the code here adds the table of single replications and the
 * file dialogs.
 */
#include "app/cExperimentResultsWindow.h"

#include "app/cReplicationsTable.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kButtonWidth = 200;
constexpr int kMinimumWidth = 1000;
constexpr int kMinimumHeight = 500;
} // namespace

cExperimentResultsWindow::cExperimentResultsWindow(QWidget *parent, tExperimentResults results,
                                                   const QString &title)
    : QDialog(parent)
    , m_results(std::move(results))
{
    setWindowTitle(tr("Experiment Results"));
    auto *heading = new QLabel(title, this);
    // Plain text keeps Qt from reading a title with angle brackets as rich text.
    heading->setTextFormat(Qt::PlainText);
    m_statistics = cReplicationsTable::Make(this, m_results);
    m_rows = makeRowsTable();
    auto *tabs = new QTabWidget(this);
    tabs->addTab(m_statistics, tr("Statistics (95% confidence intervals)"));
    tabs->addTab(m_rows, tr("Replications"));
    auto *saveRows = new QPushButton(tr("Save Replications as CSV"), this);
    auto *saveSummary = new QPushButton(tr("Save Summary as CSV"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {saveRows, saveSummary}) {
        button->setMaximumWidth(kButtonWidth);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The question for a path stays outside saveReplicationsCsvTo, so that method can also be
    // called with a path and no dialog.
    connect(saveRows, &QPushButton::pressed, this, [this] {
        saveReplicationsCsvTo(QFileDialog::getSaveFileName(this, tr("Save Replications"),
                                                           "replications.csv", "*.csv"));
    });
    connect(saveSummary, &QPushButton::pressed, this, [this] {
        saveSummaryCsvTo(
            QFileDialog::getSaveFileName(this, tr("Save Summary"), "summary.csv", "*.csv"));
    });
}

QTableWidget *cExperimentResultsWindow::makeRowsTable()
{
    // Headers and cells must follow the same order: parameters, replication, seed, result columns.
    // With 2 parameters and 3 result columns that makes 7 columns, the seed at index 3.
    QStringList headers;
    for (const std::string &name : m_results.parameters)
        headers << QString::fromStdString(name);
    headers << tr("Replication") << tr("Seed");
    for (const std::string &name : m_results.columns)
        headers << QString::fromStdString(name);
    auto *table = new QTableWidget(int(m_results.rows.size()), int(headers.size()), this);
    table->setObjectName(QStringLiteral("replicationRows"));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < int(m_results.rows.size()); ++r) {
        const tExperimentRow &row = m_results.rows[std::size_t(r)];
        QStringList cells;
        // row.scenario is an index into scenarios, whose values stand in the order of parameters.
        // Ten significant digits shorten only the display: 1/3 shows as 0.3333333333, while
        // m_results keeps the full value.
        for (double value : m_results.scenarios[std::size_t(row.scenario)])
            cells << QString::number(value, 'g', 10);
        cells << QString::number(row.replication) << QString::number(row.seed);
        for (double value : row.values)
            cells << cReplicationsTable::Cell(value);
        // The table takes ownership of each item.
        for (int c = 0; c < cells.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    return table;
}

bool cExperimentResultsWindow::saveReplicationsCsvTo(const QString &path)
{
    return cReplicationsTable::SaveReplicationsCsv(this, path, m_results);
}

bool cExperimentResultsWindow::saveSummaryCsvTo(const QString &path)
{
    return cReplicationsTable::SaveSummaryCsv(this, path, m_results);
}
