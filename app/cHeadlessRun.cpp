/*
 * Runs a model through cBatchRun with steps that call the window, while a timer dismisses message
 * boxes that would otherwise hold up the run.
 */
#include "app/cHeadlessRun.h"

#include "app/cBatchRun.h"
#include "app/tfApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int BoxPollMs = 10;

// Closes every message box as soon as it is the active modal widget, reporting its text.
class BoxReporter
{
public:
    explicit BoxReporter(QTextStream &err)
        : m_err(err)
    {
        // A modal box runs its own event loop, so the timer still fires while the code that opened
        // the box is blocked.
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

} // namespace

int cHeadlessRun::Run(tfApp &window, const QString &path, QTextStream &out, QTextStream &err)
{
    // Has to outlive the run below, since its destruction stops the timer.
    BoxReporter boxes(err);
    const cBatchRun::tSteps steps{
        [&window](const QString &p, QString &e) { return window.loadModelQuietly(p, e); },
        [&window] { window.runSimulation(); }};
    return cBatchRun::Run(window, steps, path, out, err);
}
