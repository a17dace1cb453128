/*
 * Lets tests drive the main window with nobody at the screen. A timer looks for the active modal
 * widget, records its title, text and icon, then answers it; this works because a modal dialog's
 * nested event loop still delivers timer events. The fixture gives each window its own settings
 * path, and dropTool sends drag events straight to the view's viewport.
 */
#include "appTestSupport.h"

#include "app/cWorkerProcesses.h"

#include "tallyflowResources.h"
#include "app/tfApp.h"
#include "editor/cTQElemIcon.h"
#include "editor/cTQView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QStandardPaths>

namespace {
constexpr int PollMs = 5;
}

ModalAnswerer::ModalAnswerer(QMessageBox::StandardButton answer)
    : ModalAnswerer(std::vector<Answer>{{answer, QString()}})
{ }

ModalAnswerer::ModalAnswerer(std::vector<Answer> answers)
    : m_answers(std::move(answers))
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(PollMs);
}

const ModalAnswerer::Answer &ModalAnswerer::nextAnswer()
{
    // The index stops at the last entry while m_next goes on counting: with two answers, the third
    // dialog again gets index 1. The list must hold at least one entry.
    const Answer &answer = m_answers[std::min(m_next, m_answers.size() - 1)];
    ++m_next;
    return answer;
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        // Recorded before the answer is given, because closing the box may end its life.
        m_titles << box->windowTitle();
        m_texts << box->text();
        m_icons.push_back(box->icon());
        const Answer &answer = nextAnswer();
        if (QAbstractButton *button = box->button(answer.button))
            button->click();
        else
            box->done(answer.button);
    } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
        m_titles << files->windowTitle();
        m_texts << files->nameFilters().join(QStringLiteral(";;"));
        m_icons.push_back(QMessageBox::NoIcon);
        const Answer &answer = nextAnswer();
        if (answer.path.isEmpty()) {
            files->reject();
        } else {
            files->selectFile(answer.path);
            // QFileDialog::accept is protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(files, "accept");
        }
    } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        m_titles << dialog->windowTitle();
        m_texts << QString();
        m_icons.push_back(QMessageBox::NoIcon);
        const Answer &answer = nextAnswer();
        if (answer.button == QMessageBox::Ok)
            dialog->accept();
        else
            dialog->reject();
    }
}

WindowFixture::WindowFixture()
{
    window = std::make_unique<tfApp>(settingsPath());
}

// Defined here, where tfApp is a complete type, as the unique_ptr needs for deleting it.
WindowFixture::~WindowFixture() = default;

QString WindowFixture::settingsPath() const
{
    return dir.filePath(QStringLiteral("tallyflow/demosettings.ini"));
}

void initAppTests()
{
    initTallyflowResources();
    QStandardPaths::setTestModeEnabled(true);
#ifdef TALLYFLOW_PROGRAM
    // A multiple run's worker processes are the program, not the test.
    cWorkerProcesses::setDefaultProgram(QStringLiteral(TALLYFLOW_PROGRAM));
#endif
}

void dropTool(tfApp &window, const QString &tool, QPoint at)
{
    // The events only point to the payload, so it must outlive both of them.
    std::unique_ptr<QMimeData> mime(cTQElemIcon::makePayload(tool));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(window.view()->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(window.view()->viewport(), &drop);
}
