#pragma once
// Test helper: closes every message box that code under test opens while the catcher lives and
// records its title and text, so a test can assert the exact box without a person clicking.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class cModalCatcher
{
public:
    cModalCatcher()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { closeBox(); });
        m_timer.start();
    }

    const QStringList &titles() const { return m_titles; }
    const QStringList &texts() const { return m_texts; }
    int count() const { return int(m_titles.size()); }

private:
    void closeBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        m_titles << box->windowTitle();
        m_texts << box->text();
        box->done(QMessageBox::Ok);
    }

    QTimer m_timer;
    QStringList m_titles;
    QStringList m_texts;
};
