#pragma once
// Writes a file whole or not at all: the text goes to path + ".new", which is flushed and synced
// to disk and only then renamed over path. Any failure on the way removes the ".new" file and
// leaves the file at path as it was. User-interface thread only; one use per object.
#include <QByteArray>
#include <QFile>
#include <QString>

class cReplacingFile
{
public:
    explicit cReplacingFile(const QString &path);
    ~cReplacingFile();
    cReplacingFile(const cReplacingFile &) = delete;
    cReplacingFile &operator=(const cReplacingFile &) = delete;

    // Opens (truncating) the ".new" file; false with ErrorString() set when it cannot.
    bool Open();
    // Writes the whole text, syncs it and replaces the file; false with ErrorString() set.
    bool Commit(const QByteArray &text);
    const QString &ErrorString() const { return m_error; }

private:
    bool WriteAndSync(const QByteArray &text);
    bool ReplaceTarget();
    void Discard();

    QString m_path;
    QFile m_new;
    QString m_error;
};
