#include "app/cHeadlessRun.h"

#include "app/cBatchOptions.h"
#include "app/cEndSignals.h"

#include "app/cResultsTables.h"
#include "app/cResultsText.h"
#include "app/tfApp.h"
#include "engine/cException.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

#include <csignal>

namespace {

constexpr int BoxPollMs = 10;

// Closes every message box as soon as it is the active modal widget, reporting its text.
class BoxReporter
{
public:
    explicit BoxReporter(QTextStream &err)
        : m_err(err)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { closeBox(); });
        m_timer.start(BoxPollMs);
    }

private:
    void closeBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        m_err << box->windowTitle() << ": " << box->text() << Qt::endl;
        box->done(QMessageBox::Cancel);
    }

    QTextStream &m_err;
    QTimer m_timer;
};

// A run ended by SIGTERM or SIGINT prints no results: the status tells the caller.
bool endedBySignal(QTextStream &err, int &status)
{
    const int signal = cEndSignals::received();
    if (!signal)
        return false;
    err << "TALLYFLOW: ended by " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << '.' << Qt::endl;
    status = cEndSignals::exitStatus(signal);
    return true;
}

void printBuffers(tfApp &window, QTextStream &out)
{
    for (const auto &[name, text] : window.GetRunOutput().GetTexts())
        out << '\n' << QString::fromStdString(name) << ":\n" << QString::fromStdString(text);
}

} // namespace

int cHeadlessRun::Run(tfApp &window, const QString &path, QTextStream &out, QTextStream &err)
{
    BoxReporter boxes(err);
    QString error;
    if (!window.loadModelQuietly(path, error)) {
        err << path << ": " << error << Qt::endl;
        return 1;
    }
    if (!error.isEmpty()) // loaded, with bad lines or a fault in its code
        err << error << Qt::endl;
    int status = 0;
    if (endedBySignal(err, status))
        return status;
    try {
        window.runSimulation();
    } catch (const cException &e) {
        err << QString::fromStdString(e.GetMessage()) << Qt::endl;
        window.ResetModel();
        return e.GetErrorCode() == eErrorCode::Limit ? kLimitExitStatus : 1;
    }
    if (endedBySignal(err, status)) {
        window.ResetModel();
        return status;
    }
    out << cResultsText::Format(cResultsTables::Build(cResultsSource::FromNetwork(window)));
    printBuffers(window, out);
    out.flush();
    window.ResetModel();
    return 0;
}
