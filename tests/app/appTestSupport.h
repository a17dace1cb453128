#pragma once
// Helpers for driving the main window in tests: answering message boxes and making windows
// with their own settings file.
#include <QObject>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class tfApp;

// Watches for the next modal message box, records its title and text and presses a button.
// Polls from the event loop (the box runs its own), so no test waits on a clock.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok);

    bool seen() const { return m_seen; }
    QString title() const { return m_title; }
    QString text() const { return m_text; }
    QMessageBox::Icon icon() const { return m_icon; }

private:
    void poll();

    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
    bool m_seen = false;
    QString m_title;
    QString m_text;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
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
