#pragma once
// A print buffer window: shows the text that PRINT statements wrote to one buffer and saves it
// to a file. Created without parent and shown at once; the main window keeps a list of the open
// ones and destroys them when the next run command starts.
#include <QDialog>
#include <QList>
#include <QString>

class cRunOutput;

class traceDialog : public QDialog
{
    Q_OBJECT

public:
    traceDialog(const QString &title, const QString &text);
    // One window per print buffer, in name order; the caller owns them.
    static QList<traceDialog *> openTraceWindows(const cRunOutput &output);

    const QString &title() const { return m_title; }
    const QString &text() const { return m_text; }
    // Writes the body exactly as held; an empty path (a cancelled dialog) writes nothing.
    bool saveTraceTo(const QString &path);

public slots:
    void saveTrace();

private:
    QString m_title;
    QString m_text;
};
