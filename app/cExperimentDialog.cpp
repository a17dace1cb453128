/*
 * Collects the settings of an experiment, has a cExperimentRunner carry it out and opens the
 * results. startExperiment turns the fields into options, saves the model in the temporary folder,
 * then creates the runner and the progress dialog and connects them before the start. From there
 * control comes back through signals: showProgress as replications complete, finished at the end.
 * The runner is kept after the run, since finished reads its error, options and results.
 * experimentFinished follows success, failure and cancellation alike.
 */
#include "app/cExperimentDialog.h"
#include "app/cChartsWindow.h"

#include "app/cExperimentResultsWindow.h"
#include "app/cExperimentRunner.h"
#include "app/tfApp.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {
constexpr int kDefaultReplications = 10;
// Lower than the parser's own limit of 10000000, so a count chosen here passes its range check.
constexpr int kMaxReplications = 1000000;
constexpr int kMaxJobs = 1024;
constexpr int kParameterRows = 2;
constexpr int kNameColumnWidth = 160;
} // namespace

cExperimentDialog::cExperimentDialog(tfApp &window)
    : QDialog(&window)
    , m_window(window)
{
    setWindowTitle(tr("Experiment"));
    m_reps = new QSpinBox(this);
    m_reps->setRange(1, kMaxReplications);
    m_reps->setValue(kDefaultReplications);
    m_seed = new QLineEdit(this);
    m_seed->setPlaceholderText(tr("chosen at random"));
    m_jobs = new QSpinBox(this);
    m_jobs->setRange(1, kMaxJobs);
    m_jobs->setValue(std::max(1, QThread::idealThreadCount()));
    m_parameters = new QTableWidget(kParameterRows, 2, this);
    m_parameters->setHorizontalHeaderLabels({tr("Parameter (GET name)"), tr("Values (a,b,c)")});
    m_parameters->horizontalHeader()->setStretchLastSection(true);
    m_parameters->setColumnWidth(0, kNameColumnWidth);

    auto *form = new QFormLayout;
    form->addRow(tr("Replications per scenario:"), m_reps);
    form->addRow(tr("Seed:"), m_seed);
    form->addRow(tr("Jobs at a time:"), m_jobs);
    auto *add = new QPushButton(tr("Add Parameter"), this);
    auto *remove = new QPushButton(tr("Remove Parameter"), this);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();
    auto *hint =
        new QLabel(tr("The model reads a parameter with GET(\"name\"). One value: the same "
                      "in every scenario; several: one scenario each, every "
                      "combination."),
                   this);
    hint->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton *start = buttons->addButton(tr("Start"), QDialogButtonBox::AcceptRole);
    start->setObjectName(QStringLiteral("startButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Parameters:"), this));
    layout->addWidget(m_parameters);
    layout->addLayout(rowButtons);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    connect(add, &QPushButton::clicked, this, &cExperimentDialog::addParameter);
    connect(remove, &QPushButton::clicked, this, &cExperimentDialog::removeParameter);
    // Start leads to startExperiment and not to accept, so the dialog stays open during the run
    // and after an error; finished calls accept on success.
    connect(buttons, &QDialogButtonBox::accepted, this, &cExperimentDialog::startExperiment);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 420);
}

cExperimentDialog::~cExperimentDialog() = default;

void cExperimentDialog::addParameter()
{
    m_parameters->insertRow(m_parameters->rowCount());
}

void cExperimentDialog::removeParameter()
{
    // currentRow is -1 when no cell is current, and the last row goes then. In an empty table the
    // index is -1 again, which removeRow ignores.
    const int row = m_parameters->currentRow();
    m_parameters->removeRow(row >= 0 ? row : m_parameters->rowCount() - 1);
}

// The fields become the arguments of the experiment command, so the dialog accepts exactly
// what the command line does and says so in the same words.
std::optional<tExperimentOptions> cExperimentDialog::options(QString &error) const
{
    // The file need not exist yet: this only names it, and startExperiment writes it after
    // parsing.
    QStringList args{m_folder.filePath(QStringLiteral("model.tfnet")), QStringLiteral("--reps"),
                     QString::number(m_reps->value()), QStringLiteral("--jobs"),
                     QString::number(m_jobs->value())};
    if (!m_seed->text().trimmed().isEmpty())
        args << QStringLiteral("--seed") << m_seed->text().trimmed();
    for (int r = 0; r < m_parameters->rowCount(); ++r) {
        // item returns null for a cell that was never filled; that counts as empty text.
        const QTableWidgetItem *name = m_parameters->item(r, 0);
        const QTableWidgetItem *values = m_parameters->item(r, 1);
        const QString nameText = name ? name->text().trimmed() : QString();
        // Spaces go everywhere, not just at the ends, so "1, 2, 3" becomes "1,2,3".
        const QString valueText = values ? values->text().remove(QLatin1Char(' ')) : QString();
        // Only a row with both cells empty is skipped. A name without values, or values without a
        // name, goes to the parser and comes back as an error.
        if (nameText.isEmpty() && valueText.isEmpty())
            continue;
        // The comma decides the form: "rate" with "5" becomes --set rate=5, while "5,10" becomes
        // --vary rate=5,10 and so two scenarios.
        const bool several = valueText.contains(QLatin1Char(','));
        args << (several ? QStringLiteral("--vary") : QStringLiteral("--set"))
             << nameText + QLatin1Char('=') + valueText;
    }
    return cExperimentOptions::Parse(args, error);
}

bool cExperimentDialog::startExperiment()
{
    // Assigning m_runner below destroys the previous runner, so a second start must wait until
    // that one has finished.
    if (m_runner && !m_runner->isFinished())
        return false;
    QString error;
    std::optional<tExperimentOptions> chosen = options(error);
    if (!chosen) {
        QMessageBox::critical(this, tr("Error"), error);
        return false;
    }
    // chosen->model is the path inside m_folder, and the copy has to be on disk before any worker
    // reads it.
    if (!m_folder.isValid() || !m_window.writeModelCopy(chosen->model)) {
        QMessageBox::critical(this, tr("Error"),
                              tr("The model could not be written for the "
                                 "experiment's workers."));
        return false;
    }
    // Has to come before chosen is moved from. A further Start uses the same seed again unless the
    // field is cleared.
    m_seed->setText(QString::number(chosen->seed)); // shown, so the experiment can be repeated
    m_runner = std::make_unique<cExperimentRunner>(std::move(*chosen));
    m_progress =
        new QProgressDialog(tr("Running replications…"), tr("Cancel"), 0, m_runner->total(), this);
    m_progress->setWindowTitle(tr("Experiment"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    // By default the dialog resets and hides itself on reaching its maximum; here it stays until
    // finished removes it.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    connect(m_progress, &QProgressDialog::canceled, m_runner.get(), &cExperimentRunner::cancel);
    connect(m_runner.get(), &cExperimentRunner::progress, this, &cExperimentDialog::showProgress);
    connect(m_runner.get(), &cExperimentRunner::finished, this, &cExperimentDialog::finished);
    m_progress->setValue(0);
    m_runner->start();
    return true;
}

void cExperimentDialog::showProgress(int done, int total)
{
    if (!m_progress)
        return;
    const double elapsed = m_runner->elapsedMs() / 1000.0;
    // Assumes the rest takes the average time so far: 20 of 100 done in 10 s gives 10 * 80 / 20 =
    // 40 s. With none done there is no average, and 0 is shown.
    const double left = done > 0 ? elapsed * (total - done) / done : 0.0;
    m_progress->setLabelText(tr("%1 of %2 replications, %3 s elapsed, about %4 s left")
                                 .arg(done)
                                 .arg(total)
                                 .arg(elapsed, 0, 'f', 1)
                                 .arg(left, 0, 'f', 1));
    m_progress->setValue(done);
}

void cExperimentDialog::finished()
{
    // Deleted later because this slot may be running inside the dialog's own canceled signal.
    if (m_progress)
        m_progress->deleteLater();
    const QString error = m_runner->error();
    // Tested before the error, since cancel also fails the workers with a message, which would
    // otherwise come up in an error box.
    if (m_runner->wasCancelled()) {
        emit experimentFinished();
        return;
    }
    if (!error.isEmpty()) {
        QMessageBox::critical(this, tr("Error"), error);
        emit experimentFinished();
        return;
    }
    const tExperimentOptions &options = m_runner->options();
    const QString title = tr("%1 replications of %2 scenarios, seed %3")
                              .arg(options.Replications().size())
                              .arg(m_runner->results().scenarios.size())
                              .arg(options.seed);
    // The parent is the main window, not this dialog, so the results stay open when accept closes
    // the dialog.
    auto *window = new cExperimentResultsWindow(&m_window, m_runner->results(), title);
    // Must precede the reading of lastReport below. The buttons get a copy of that report, so a
    // later one in the main window does not change theirs.
    m_window.setExperimentReport(m_runner->results(), QString::number(options.seed));
    window->layout()->addWidget(cChartsWindow::ReportButtons(
        window, std::make_shared<const tPlannerReport>(*m_window.lastReport())));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    m_results = window;
    accept();
    emit experimentFinished();
}
