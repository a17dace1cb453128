#include "app/tfApp.h"

#include "app/tfAppTexts.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"
#include "remote/cRemoteChannel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsItem>
#include <QLabel>
#include <QMessageBox>
#include <QSlider>
#include <QTextEdit>
#include <QVBoxLayout>

tfApp::tfApp(const QString &settingsPath)
    : QMainWindow(nullptr), m_settingsPath(settingsPath),
      m_remote(std::make_unique<cRemoteChannel>(*this))
{
    m_settings.read(m_settingsPath);
    createActions();
    createMenus();
    createToolBars();
    createCentralArea();
    createCodeDialog();
    connectControls();
    newModel();
}

tfApp::~tfApp()
{
    clearModel();
    m_closing = true;
    m_remote->stop();
}

void tfApp::connectControls()
{
    connect(m_newAction, &QAction::triggered, this, &tfApp::newModel);
    connect(m_openAction, &QAction::triggered, this, &tfApp::openModel);
    connect(m_saveAction, &QAction::triggered, this, &tfApp::saveModel);
    connect(m_saveAsAction, &QAction::triggered, this, &tfApp::saveModelAs);
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);
    connect(m_variablesAction, &QAction::triggered, this, &tfApp::showVariableList);
    connect(m_aboutAction, &QAction::triggered, this, &tfApp::showAbout);
    connect(m_resourcesAction, &QAction::triggered, this, &tfApp::showResourcesDialog);
    connect(m_codeAction, &QAction::triggered, this, &tfApp::showCodeDialog);

    connect(m_speedSlider, &QSlider::valueChanged, this, &tfApp::updateAnimation);
    connect(m_animateBox, &QCheckBox::stateChanged, this, &tfApp::updateAnimation);
    connect(m_zoomSlider, &QSlider::valueChanged, this, &tfApp::updateZoom);
    connect(m_textSizeSlider, &QSlider::valueChanged, this, &tfApp::updateTextSize);
}

void tfApp::closeEvent(QCloseEvent *event)
{
    if (!askToSaveChanges()) {
        event->ignore();
        return;
    }
    m_settings.write(m_settingsPath);
    event->accept();
}

// Delay from 1000 ms (slider at 0) down to 10 ms (slider at 99).
void tfApp::updateAnimation()
{
    m_settings.animate = m_animateBox->isChecked();
    m_settings.animationDelay = (500 - 5 * m_speedSlider->value()) * 2;
}

void tfApp::updateZoom(int value)
{
    m_settings.zoom = value;
    m_view->applyZoom(value);
}

void tfApp::updateTextSize(int value)
{
    m_settings.textSize = value;
    m_view->viewport()->update();
    for (QGraphicsItem *item : m_scene->items())
        item->update();
}

void tfApp::createCodeDialog()
{
    m_codeDialog = new QDialog(this);
    m_codeDialog->setObjectName(QStringLiteral("codeDialog"));
    auto *layout = new QVBoxLayout(m_codeDialog);
    layout->addWidget(new QLabel(tr("Enter here any code for the model here."), m_codeDialog));
    m_codeEditor = new QTextEdit(m_codeDialog);
    m_codeEditor->setObjectName(QStringLiteral("codeEditor"));
    layout->addWidget(m_codeEditor);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, m_codeDialog);
    layout->addWidget(buttons, 0, Qt::AlignLeft);
    connect(buttons, &QDialogButtonBox::accepted, m_codeDialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, m_codeDialog, &QDialog::reject);
    // Escape and the title bar close reject without the button box, so apply on every end.
    connect(m_codeDialog, &QDialog::finished, this, &tfApp::applyCode);
}

void tfApp::showCodeDialog()
{
    m_codeDialog->setModal(true);
    m_codeDialog->show();
}

void tfApp::applyCode() {}

void tfApp::showResourcesDialog()
{
    setModelModified();
}

void tfApp::showAbout()
{
    QMessageBox::about(this, tfAppTexts::aboutTitle(), tfAppTexts::aboutText());
}

void tfApp::showVariableList()
{
    QMessageBox::about(this, tfAppTexts::variablesTitle(), tfAppTexts::variablesText());
}
