#pragma once
// Helpers for driving the main window in tests: answering modal boxes and file dialogs, and
// making windows with their own settings file.
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

class tfApp;

// Answers the modal dialogs that open while it lives, one answer each in order: a message box
// gets its button pressed, a file dialog gets the path chosen (an empty path cancels it), any
// other dialog is accepted for Ok and rejected otherwise. The last answer repeats. Polls from the
// event loop (the dialogs run their own), never sleeps.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        QMessageBox::StandardButton button = QMessageBox::Ok;
        QString path;
    };

    explicit ModalAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok);
    explicit ModalAnswerer(std::vector<Answer> answers);

    bool seen() const { return !m_titles.isEmpty(); }
    int count() const { return int(m_titles.size()); }
    QString title() const { return m_titles.value(0); }
    QString text() const { return m_texts.value(0); }
    QMessageBox::Icon icon() const { return m_icons.empty() ? QMessageBox::NoIcon : m_icons[0]; }
    const QStringList &titles() const { return m_titles; }
    const QStringList &texts() const { return m_texts; }

private:
    void poll();
    const Answer &nextAnswer();

    std::vector<Answer> m_answers;
    std::size_t m_next = 0;
    QTimer m_timer;
    QStringList m_titles;
    QStringList m_texts;
    std::vector<QMessageBox::Icon> m_icons;
};

// A main window with a settings file in a temporary folder.
struct WindowFixture
{
    QTemporaryDir dir;
    std::unique_ptr<tfApp> window;

    WindowFixture();
    ~WindowFixture();
    QString settingsPath() const;
};

void initAppTests();

class QPoint;
class QString;
// Drops the palette tool on the view at a viewport point, as a drag from the palette ends.
void dropTool(tfApp &window, const QString &tool, QPoint at);
