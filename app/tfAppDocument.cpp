// Model document handling of the main window: new, open, load, save, the title, clearing.
#include "app/tfApp.h"

#include "app/cAutosave.h"
#include "app/cPlannerReport.h"
#include "editor/cDialogRes.h"
#include "editor/cTQNetworkElement.h"
#include "editor/cTQScene.h"
#include "editor/cTQSettings.h"
#include "editor/cTQView.h"
#include "engine/cException.h"
#include "engine/cLink.h"
#include "engine/cNetworkElement.h"
#include "modelfile/cModelFile.h"

#include <QGraphicsItem>

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTextEdit>
#include <QUndoStack>

namespace {
constexpr int TransientMessageMs = 2000;

QString modelFilter()
{
    return QCoreApplication::translate("tfApp", "TALLYFLOW models (*.tfnet);;All files (*)");
}

// The reader reports a file it cannot open in a box; a quiet load finds out first.
bool canOpen(const QString &path, QString &error)
{
    std::string bytes;
    std::string reason;
    if (openModelFile(path.toStdString(), bytes, reason))
        return true;
    error = QCoreApplication::translate("tfApp", "Unable to open file") + QStringLiteral(": ") +
            QString::fromStdString(reason);
    return false;
}

// Links first, so each loses its ends while both still exist.
std::vector<std::string> removalOrder(const tElementRegistry &elements)
{
    std::vector<std::string> links;
    std::vector<std::string> others;
    for (const auto &[name, element] : elements)
        (dynamic_cast<const cLink *>(element.get()) ? links : others).push_back(name);
    links.insert(links.end(), others.begin(), others.end());
    return links;
}
} // namespace

bool tfApp::refuseDuringRun()
{
    if (!m_runInProgress)
        return false;
    statusBar()->showMessage(tr("Not available while a simulation runs"), TransientMessageMs);
    return true;
}

void tfApp::newModel()
{
    if (refuseDuringRun() || !askToSaveChanges())
        return;
    clearModel();
    setCurrentModelPath(QString());
    m_resDialog->addType(QStringLiteral("Default"), QStringLiteral("GENTYPE"));
    resetHistory();
}

void tfApp::openModel()
{
    if (refuseDuringRun() || !askToSaveChanges())
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open TALLYFLOW Model"),
                                                      QStringLiteral("."), modelFilter());
    if (path.isEmpty())
        return;
    loadModel(path);
}

bool tfApp::loadModel(const QString &path)
{
    return readModel(path, nullptr);
}

bool tfApp::loadModelQuietly(const QString &path, QString &error)
{
    return readModel(path, &error);
}

// A file the language refuses leaves what was read so far in the model, under the old title.
// With quietError the reasons go there instead of into message boxes (the language's message
// too, which the box leaves out).
bool tfApp::readModel(const QString &path, QString *quietError)
{
    if (quietError)
        quietError->clear();
    if (refuseDuringRun()) {
        if (quietError)
            *quietError = tr("Not available while a simulation runs");
        return false;
    }
    const QScopedValueRollback<bool> reading(m_reading, true);
    clearModel();
    if (quietError && !canOpen(path, *quietError))
        return cancelLoading();
    const QScopedValueRollback<QString *> quietCode(m_quietLoadError, quietError);
    // Whatever is left loaded, the history starts there.
    struct tHistoryReset
    {
        tfApp &window;
        ~tHistoryReset() { window.resetHistory(); }
    } historyReset{*this};
    try {
        std::vector<tBadLine> badLines;
        tModelFileContext context = modelFileContext();
        context.quietError = quietError;
        if (readModelFile(path, context, &badLines)) {
            setCurrentModelPath(path);
            statusBar()->showMessage(tr("File loaded"), TransientMessageMs);
            reportBadLines(path, badLines, quietError);
            if (!quietError) // a controlling script's files are not the user's
                rememberRecent(path);
            fitIfLarger();
            return true;
        }
    } catch (const cException &e) {
        if (quietError)
            *quietError = tr("Error reading file.") + u' ' + QString::fromStdString(e.GetMessage());
        else
            QMessageBox::critical(nullptr, tr("Error"), tr("Error reading file."));
        return false;
    }
    return cancelLoading();
}

// One report after the load, so that nothing in the file is dropped without a word.
void tfApp::reportBadLines(const QString &path, const std::vector<tBadLine> &badLines,
                           QString *quietError)
{
    if (badLines.empty())
        return;
    const QString report = QString::fromStdString(loadReportText(path.toStdString(), badLines));
    if (quietError) {
        if (!quietError->isEmpty())
            *quietError += u'\n';
        *quietError += report;
        return;
    }
    QMessageBox box(QMessageBox::Warning, tr("Model loaded with bad lines"), report,
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("loadReport"));
    box.exec();
}

bool tfApp::cancelLoading()
{
    clearModel();
    statusBar()->showMessage(tr("Loading canceled"), TransientMessageMs);
    return false;
}

tModelFileContext tfApp::modelFileContext()
{
    tModelFileContext context{*this, *m_resDialog, *m_scene, *m_codeEditor, [this] { applyCode(); },
                              this,  nullptr,      {}};
    // Under remote control the channel keeps being served during a long load, so that CLOSE;
    // is answered (the handler holds the other lines back until the load is done); a close
    // cancels the load.
    if (isRemoteControlled())
        context.progress = [this] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return !IsStopRequested();
        };
    return context;
}

bool tfApp::saveModel()
{
    if (m_currentPath.isEmpty())
        return saveModelAs();
    return saveModelTo(m_currentPath);
}

bool tfApp::saveModelAs()
{
    QString path =
        QFileDialog::getSaveFileName(this, tr("Save"), QStringLiteral("."), modelFilter());
    if (path.isEmpty())
        return false;
    // A name typed without an extension gets the model's, whatever the platform's dialog does.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".tfnet");
    return saveModelTo(path);
}

bool tfApp::saveModelTo(const QString &path)
{
    if (!writeModelFile(path, modelFileContext())) {
        statusBar()->showMessage(tr("Saving canceled"), TransientMessageMs);
        return false;
    }
    setCurrentModelPath(path);
    rememberRecent(path);
    statusBar()->showMessage(tr("File saved"), TransientMessageMs);
    m_modified = false;
    m_undoStack->setClean();
    showModified();
    m_autosave->remove();
    return true;
}

bool tfApp::writeModelCopy(const QString &path)
{
    return writeModelFile(path, modelFileContext());
}

bool tfApp::askToSaveChanges()
{
    if (!isModelModified())
        return true;
    const auto answer = QMessageBox::warning(
        this, tr("TALLYFLOW"),
        tr("The document has been modified.\nDo you want to save your changes?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Yes)
        return saveModel();
    if (answer != QMessageBox::No)
        return false;
    m_autosave->remove(); // the user gave the changes up
    return true;
}

void tfApp::setCurrentModelPath(const QString &path)
{
    m_currentPath = path;
    setWindowModified(false);
    const QString shown = path.isEmpty() ? tr("Untitled") : QFileInfo(path).fileName();
    setWindowTitle(tr("%1[*] - %2").arg(shown, tr("TALLYFLOW")));
}

void tfApp::clearModel()
{
    clearModelContents();
    m_view->centerOn(0, 0);
}

// Items leave the scene while still whole, then go one by one, links first, so that no
// element's destruction finds the registry half torn down.
void tfApp::clearModelContents()
{
    ResetModel();
    // A model's figures must not depend on the streams an earlier model made.
    GetContext().GetStreams().Restart();
    hideElementPanel();
    cTQNetworkElement::detachElements(*m_scene);
    removeAllElements();
    cNetworkElement::SetSerialCounter(0);
    m_resDialog->clearTypes();
    PlannerSettings() = {};
    m_lastReport.reset();
    m_simTimeField->clear();
    m_codeEditor->clear();
}

// Every element goes, so none needs the others kept consistent as it goes: the teardown
// stays linear in the model's size.
void tfApp::removeAllElements()
{
    const bool closing = cTQSettings::closing();
    cTQSettings::setClosing(true);
    for (const std::string &name : removalOrder(GetElements()))
        RemoveElement(name);
    cTQSettings::setClosing(closing);
}
