#include "appTestSupport.h"

#include "app/tfApp.h"
#include "tallyflowResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStandardPaths>

namespace {
constexpr int PollMs = 5;
}

ModalAnswerer::ModalAnswerer(QMessageBox::StandardButton answer) : m_answer(answer)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(PollMs);
}

void ModalAnswerer::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    m_timer.stop();
    m_seen = true;
    m_title = box->windowTitle();
    m_text = box->text();
    m_icon = box->icon();
    if (QAbstractButton *button = box->button(m_answer))
        button->click();
    else
        box->close();
}

WindowFixture::WindowFixture()
{
    window = std::make_unique<tfApp>(settingsPath());
}

WindowFixture::~WindowFixture() = default;

QString WindowFixture::settingsPath() const
{
    return dir.filePath(QStringLiteral("tallyflow/demosettings.ini"));
}

void initAppTests()
{
    initTallyflowResources();
    QStandardPaths::setTestModeEnabled(true);
}
