// The recovery copy of a modified model, written every AUTOSAVESECONDS through the same
// replacing-file path as a save, and the offer of the copies a crashed program left.
#include "app/tfApp.h"

#include "app/cAutosave.h"
#include "modelfile/cModelFile.h"
#include "modelfile/cModelFileWriter.h"
#include "modelfile/cReplacingFile.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {
constexpr int NoteMs = 4000;
} // namespace

void tfApp::createAutosave()
{
    m_autosave = std::make_unique<cAutosave>(cAutosave::folderBeside(m_settingsPath));
    auto *timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("autosaveTimer"));
    connect(timer, &QTimer::timeout, this, &tfApp::autosave);
    timer->start(std::chrono::seconds(m_settings.autosaveSeconds));
}

void tfApp::autosave()
{
    // A run holds the model as its last edit left it, a load in progress only part of one.
    if (m_runInProgress || m_reading)
        return;
    if (!isModelModified()) {
        m_autosave->remove();
        return;
    }
    QString error;
    // The save's writer and replacing file, without its boxes: nothing is asked in the
    // background (a link without both ends is left out, as a save leaves it out).
    cModelFileScope scope;
    scope.reportIncomplete = false;
    const QByteArray text = cModelFileWriter(modelFileContext(), scope).Text().toUtf8();
    const auto writeCopy = [](const QString &path, const QByteArray &bytes, QString &reason) {
        cReplacingFile file(path);
        if (file.Open() && file.Commit(bytes))
            return true;
        reason = file.ErrorString();
        return false;
    };
    if (!m_autosave->write(m_currentPath, text, writeCopy, error))
        statusBar()->showMessage(tr("The recovery copy could not be written: %1").arg(error),
                                 NoteMs);
}

bool tfApp::offerRecovery()
{
    for (const tRecoveryCopy &copy : m_autosave->leftCopies()) {
        const QString name =
            copy.modelPath.isEmpty() ? tr("Untitled") : QFileInfo(copy.modelPath).fileName();
        QMessageBox box(
            QMessageBox::Question, tr("Recover Unsaved Changes"),
            tr("Recover unsaved changes to %1 from %2?")
                .arg(name, copy.written.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
            QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Ignore, this);
        box.setObjectName(QStringLiteral("recoveryOffer"));
        box.button(QMessageBox::Yes)->setText(tr("Recover"));
        box.button(QMessageBox::Ignore)->setText(tr("Keep for Later"));
        box.setDefaultButton(QMessageBox::Yes);
        // Closing the box keeps the copy for the next start: no answer loses anything.
        box.setEscapeButton(QMessageBox::Ignore);
        const int answer = box.exec();
        if (answer == QMessageBox::Discard)
            m_autosave->discard(copy);
        else if (answer == QMessageBox::Yes && recoverCopy(copy))
            return true; // one model per window: the other copies wait for a later start
    }
    return false;
}

// The recovered model is modified under its own file's name, so that only the user's save
// writes over that file.
bool tfApp::recoverCopy(const tRecoveryCopy &copy)
{
    QString report;
    if (!loadModelQuietly(copy.copyPath, report)) {
        newModel();
        QMessageBox::warning(
            this, tr("Recover Unsaved Changes"),
            tr("The recovery copy %1 could not be read: %2\nIt is kept in %3.")
                .arg(QFileInfo(copy.copyPath).fileName(), report, m_autosave->folder()));
        return false;
    }
    setCurrentModelPath(copy.modelPath);
    if (!report.isEmpty())
        QMessageBox::warning(this, tr("Model loaded with bad lines"), report);
    setModelModified();
    autosave(); // this program's own copy is on disk before the left one goes
    if (!m_autosave->copyPath().isEmpty())
        m_autosave->discard(copy);
    statusBar()->showMessage(tr("Unsaved changes recovered"), NoteMs);
    return true;
}
