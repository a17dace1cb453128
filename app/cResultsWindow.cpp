/*
 * Shows the figures of a finished simulation and saves them. The constructor builds the content
 * once from the source; tables, labels and exports then work from the dialog's own copies. What
 * the main save button does depends on the number of runs: a single run writes the collected
 * results text, while several runs move the run log to the chosen name. Several runs also get a
 * statistics table with two exports of its own, which can be repeated.
 */
#include "app/cResultsWindow.h"

#include "app/cReplicationsTable.h"
#include "app/cTextExport.h"
#include "engine/cNetwork.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kButtonWidth = 200;
constexpr int kMinimumWidth = 1200;
constexpr int kMinimumHeight = 600;

QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}
} // namespace

// resultsText may be null; otherwise the pointer is kept for later saves, so the list must outlive
// the dialog.
cResultsWindow::cResultsWindow(QWidget *parent, const tResultsSource &source,
                               QStringList *resultsText, const QString &runLogPath)
    : QDialog(parent)
    , m_content(cResultsTables::Build(source))
    , m_resultsText(resultsText)
    , m_runLogPath(runLogPath)
    , m_replications(ExperimentFromReplications(source.replicationRows))
{
    setWindowTitle(text(m_content.title));
    auto *save = new QPushButton(tr("Save Results as CSV"), this);
    save->setMaximumWidth(kButtonWidth);
    auto *summary = new QLabel(text(m_content.summary), this);
    // Names from the model go into these labels, and as plain text a "<" in them is not taken for
    // markup.
    summary->setTextFormat(Qt::PlainText);
    auto *endReason = new QLabel(text(m_content.endReason), this);
    endReason->setObjectName(QStringLiteral("endReason"));
    endReason->setTextFormat(Qt::PlainText);
    endReason->setWordWrap(true);
    // Hidden when empty, so that the layout keeps no gap for it.
    endReason->setVisible(!m_content.endReason.empty());
    auto *note = new QLabel(text(m_content.replicationsNote), this);
    note->setObjectName(QStringLiteral("replicationsNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setVisible(!m_content.replicationsNote.empty());
    m_queueTable = makeTable(cResultsTables::QueueHeaders(), m_content.queueRows);
    m_activityTable = makeTable(cResultsTables::ActivityHeaders(), m_content.activityRows);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(save);
    layout->addWidget(summary);
    layout->addWidget(endReason);
    layout->addWidget(note);
    layout->addWidget(m_queueTable);
    layout->addWidget(m_activityTable);
    // The spread and the interval need several replications, so a single run shows only the two
    // tables.
    if (!m_content.single)
        addStatistics(layout);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    connect(save, &QPushButton::pressed, this, &cResultsWindow::saveResultsCsv);
    // Runs while the dialog is being built, so the text is in the list before the save button can
    // be pressed.
    appendResultsText();
    adjustSize();
}

// Reads the network only during construction. The path is that of the run log, which moveRunLog
// later renames.
cResultsWindow::cResultsWindow(QWidget *parent, cNetwork &network, QStringList *resultsText)
    : cResultsWindow(parent, tResultsSource::FromNetwork(network), resultsText,
                     QString::fromStdString(network.GetRunOutput().GetFilePath().string()))
{ }

QTableWidget *cResultsWindow::makeTable(const tCells &headers, const std::vector<tCells> &rows)
{
    auto *table = new QTableWidget(int(rows.size()), int(headers.size()), this);
    QStringList labels;
    for (const std::string &header : headers)
        labels << text(header);
    table->setHorizontalHeaderLabels(labels);
    // Cells beyond the last header are skipped, and a short row leaves its remaining cells without
    // an item. The table owns the items it is given.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size() && c < headers.size(); ++c)
            table->setItem(int(r), int(c), new QTableWidgetItem(text(rows[r][c])));
    return table;
}

void cResultsWindow::appendResultsText()
{
    // Without a list there is nothing to collect. Otherwise the five parts are added behind what
    // the list already holds.
    if (!m_resultsText)
        return;
    *m_resultsText << text(m_content.summary) << text(cResultsTables::QueueCsvHeader())
                   << text(m_content.queueCsv) << text(cResultsTables::ActivityCsvHeader())
                   << text(m_content.activityCsv);
}

void cResultsWindow::saveResultsCsv()
{
    // A cancelled dialog gives an empty path, which saveResultsCsvTo turns away.
    saveResultsCsvTo(
        QFileDialog::getSaveFileName(parentWidget(), tr("Save Results File"), ".", "*.csv"));
}

// Takes the path as an argument, so that a save can be made without the file dialog. Returns true
// only when the file was written or moved.
bool cResultsWindow::saveResultsCsvTo(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (!m_content.single)
        return moveRunLog(path);
    // Joins the whole list, so texts that were in it before this window's are saved along with
    // them.
    const QString text = m_resultsText ? m_resultsText->join(QString()) : QString();
    return cTextExport::Write(this, path, text.toUtf8());
}

bool cResultsWindow::moveRunLog(const QString &path)
{
    // The run log moves once; a second export of the same run, or a name that is taken, writes
    // nothing, and the user is told why.
    if (!QFile::exists(m_runLogPath)) {
        // A missing log is taken to mean that an earlier save moved it, because a successful
        // rename leaves nothing at the old path.
        cTextExport::ReportFailure(this, path, tr("The results of these runs were saved already."));
        return false;
    }
    if (QFile::exists(path)) {
        cTextExport::ReportFailure(this, path, tr("A file of that name exists."));
        return false;
    }
    QFile log(m_runLogPath);
    // When a plain rename is not possible, as between two drives, Qt falls back to copying the
    // file and removing the old one.
    if (!log.rename(path)) {
        cTextExport::ReportFailure(this, path, log.errorString());
        return false;
    }
    return true;
}

// Below the design's tables: the spread and the 95% interval of every column, and the tidy
// exports of the rows and of the statistics.
void cResultsWindow::addStatistics(QVBoxLayout *layout)
{
    auto *title = new QLabel(tr("Statistics over %1 replications (95% confidence interval of "
                                "the mean, Student t):")
                                 .arg(m_replications.rows.size()),
                             this);
    // The table and both exports draw on the same m_replications, so they show the same runs.
    m_statisticsTable = cReplicationsTable::Make(this, m_replications);
    auto *rows = new QPushButton(tr("Save Replications as CSV"), this);
    auto *summary = new QPushButton(tr("Save Summary as CSV"), this);
    for (QPushButton *button : {rows, summary})
        button->setMaximumWidth(kButtonWidth);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(rows);
    buttons->addWidget(summary);
    buttons->addStretch();
    layout->addWidget(title);
    layout->addWidget(m_statisticsTable);
    // The button row was created without a parent; adding it here hands it to the dialog's layout.
    layout->addLayout(buttons);
    connect(rows, &QPushButton::pressed, this, &cResultsWindow::saveReplicationsCsv);
    connect(summary, &QPushButton::pressed, this, &cResultsWindow::saveSummaryCsv);
}

void cResultsWindow::saveReplicationsCsv()
{
    saveReplicationsCsvTo(QFileDialog::getSaveFileName(parentWidget(), tr("Save Replications"),
                                                       "replications.csv", "*.csv"));
}

void cResultsWindow::saveSummaryCsv()
{
    saveSummaryCsvTo(
        QFileDialog::getSaveFileName(parentWidget(), tr("Save Summary"), "summary.csv", "*.csv"));
}

bool cResultsWindow::saveReplicationsCsvTo(const QString &path)
{
    // An empty path from a cancelled dialog is handled in the call, as it is for the summary
    // below.
    return cReplicationsTable::SaveReplicationsCsv(this, path, m_replications);
}

bool cResultsWindow::saveSummaryCsvTo(const QString &path)
{
    return cReplicationsTable::SaveSummaryCsv(this, path, m_replications);
}
