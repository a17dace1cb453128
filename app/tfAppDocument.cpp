// Model document handling of the main window: new, open, load, save, the title, clearing.
#include "app/tfApp.h"

#include "editor/cDialogRes.h"
#include "editor/cTQNetworkElement.h"
#include "editor/cTQScene.h"
#include "editor/cTQSettings.h"
#include "editor/cTQView.h"
#include "modelfile/cModelFile.h"
#include "engine/cException.h"
#include "engine/cLink.h"
#include "engine/cNetworkElement.h"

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

namespace {
constexpr int TransientMessageMs = 2000;

QString modelFilter()
{
    return QCoreApplication::translate("tfApp", "TALLYFLOW models (*.tfnet);;All files (*)");
}

// The reader reports a file it cannot open in a box; a quiet load finds out first.
bool canOpen(const QString &path, QString &error)
{
    QFile file;
    if (openModelFile(path, file, error))
        return true;
    error = QCoreApplication::translate("tfApp", "Unable to open file") + QStringLiteral(": ")
            + error;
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
    markModelClean();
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
    markModelClean();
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
    clearModel();
    if (quietError && !canOpen(path, *quietError))
        return cancelLoading();
    const QScopedValueRollback<QString *> quietCode(m_quietLoadError, quietError);
    try {
        std::vector<tBadLine> badLines;
        cModelFileContext context = modelFileContext();
        context.quietError = quietError;
        if (readModelFile(path, context, &badLines)) {
            setCurrentModelPath(path);
            markModelClean();
            statusBar()->showMessage(tr("File loaded"), TransientMessageMs);
            reportBadLines(path, badLines, quietError);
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
    const QString report = loadReportText(path, badLines);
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

cModelFileContext tfApp::modelFileContext()
{
    cModelFileContext context{*this, *m_resDialog, *m_scene, *m_codeEditor,
                              [this] { applyCode(); }, this, nullptr, {}};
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
    QString path = QFileDialog::getSaveFileName(this, tr("Save"), QStringLiteral("."),
                                                modelFilter());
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
    statusBar()->showMessage(tr("File saved"), TransientMessageMs);
    markModelClean();
    return true;
}

// The one place the modified flag changes; the title shows it the Qt way ("[*]").
void tfApp::setModelModified(bool modified)
{
    m_modified = modified;
    setWindowModified(modified);
}

// The model as its file would hold it: a change of the model is a change of this text, and
// selecting or clicking an element is none.
QString tfApp::modelSnapshot()
{
    return modelFileText(modelFileContext());
}

void tfApp::markModelClean()
{
    m_cleanSnapshot = modelSnapshot();
    setModelModified(false);
}

// Called after each user action that may have changed the model.
void tfApp::noteModelChanges()
{
    if (!m_modified && !m_runInProgress && !m_closing && modelSnapshot() != m_cleanSnapshot)
        setModelModified(true);
}

bool tfApp::askToSaveChanges()
{
    if (!m_modified)
        return true;
    const auto answer = QMessageBox::warning(
        this, tr("TALLYFLOW"), tr("The document has been modified.\nDo you want to save your changes?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Yes)
        return saveModel();
    return answer == QMessageBox::No;
}

void tfApp::setCurrentModelPath(const QString &path)
{
    m_currentPath = path;
    setWindowModified(false);
    const QString shown = path.isEmpty() ? tr("Untitled") : QFileInfo(path).fileName();
    setWindowTitle(tr("%1[*] - %2").arg(shown, tr("TALLYFLOW")));
}

// Items leave the scene while still whole, then go one by one, links first, so that no
// element's destruction finds the registry half torn down.
void tfApp::clearModel()
{
    ResetModel();
    hideElementPanel();
    cTQNetworkElement::detachElements(*m_scene);
    removeAllElements();
    cNetworkElement::SetSerialCounter(0);
    m_resDialog->clearTypes();
    m_simTimeField->clear();
    m_codeEditor->clear();
    m_view->centerOn(0, 0);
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
