#pragma once
// Writes a file whole or not at all: the text goes to a new temporary file beside the target,
// which is written unbuffered, synced to disk and only then renamed over the target. Any
// failure on the way removes the temporary file and leaves the target as it was. The
// temporary file is created afresh (never through a link or a file planted under its name);
// it takes the old file's mode, and a path that is a symbolic link is saved to the link's
// target, so the link stays. User-interface thread only; one use per object.
#include <QByteArray>
#include <QString>

class cReplacingFile
{
public:
    explicit cReplacingFile(const QString &path);
    ~cReplacingFile();
    cReplacingFile(const cReplacingFile &) = delete;
    cReplacingFile &operator=(const cReplacingFile &) = delete;

    // Creates the temporary file; false with ErrorString() set when it cannot.
    bool Open();
    // Writes the whole text, syncs it and replaces the file; false with ErrorString() set.
    bool Commit(const QByteArray &text);
    const QString &ErrorString() const { return m_error; }
    // The file that is replaced: the path, or the file a symbolic link there leads to.
    const QString &Target() const { return m_target; }

private:
    bool Fail(int code);
    bool Write(const QByteArray &text);
    bool SyncAndClose();
    bool ReplaceTarget();
    void Discard();

    QString m_target;
    QByteArray m_temporary; // its name on disk while it exists
    int m_fd = -1;
    QString m_error;
};
