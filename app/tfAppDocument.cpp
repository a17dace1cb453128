// Model document handling of the main window: new, open, load, save, the title, clearing.
#include "app/tfApp.h"

#include "editor/cTQScene.h"
#include "editor/cTQView.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTextEdit>

namespace {
constexpr int TransientMessageMs = 2000;
} // namespace

void tfApp::newModel()
{
    if (!askToSaveChanges())
        return;
    clearModel();
    setCurrentModelPath(QString());
    m_modified = false;
}

void tfApp::openModel()
{
    if (!askToSaveChanges())
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open TALLYFLOW Model"),
                                                      QStringLiteral("."), tr("TALLYFLOW Files (*.tfnet)"));
    if (path.isEmpty())
        return;
    loadModel(path);
    m_modified = false;
}

bool tfApp::loadModel(const QString &path)
{
    clearModel();
    Q_UNUSED(path);
    clearModel();
    statusBar()->showMessage(tr("Loading canceled"), TransientMessageMs);
    return false;
}

bool tfApp::saveModel()
{
    if (m_currentPath.isEmpty())
        return saveModelAs();
    return saveModelTo(m_currentPath);
}

bool tfApp::saveModelAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save"), QStringLiteral("."),
                                                      tr("TALLYFLOW Files(*.tfnet)"));
    if (path.isEmpty())
        return false;
    return saveModelTo(path);
}

bool tfApp::saveModelTo(const QString &path)
{
    Q_UNUSED(path);
    statusBar()->showMessage(tr("Saving canceled"), TransientMessageMs);
    return false;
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

void tfApp::clearModel()
{
    m_simTimeField->clear();
    m_codeEditor->clear();
    m_view->centerOn(0, 0);
}
