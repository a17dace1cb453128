#pragma once
// The recovery copies of the window's model, in a private folder beside the settings. A
// program's copy is named "<model>~<id>.tfnet" (the id is the process's, unique across
// programs and windows) with "<model>~<id>.origin" beside it holding the model file's path
// (empty: untitled). While the program runs it holds a lock on "<id>.lock", so that another
// program never offers or removes a copy that is still being kept up to date; a crash or a
// kill releases the lock and leaves the copy. User-interface thread only.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

// A copy left by a program that no longer runs.
struct tRecoveryCopy
{
    QString copyPath;
    QString modelPath; // empty: the model was never saved
    QDateTime written;
};

class cAutosave
{
public:
    explicit cAutosave(QString folder);
    ~cAutosave();
    cAutosave(const cAutosave &) = delete;
    cAutosave &operator=(const cAutosave &) = delete;

    // The folder of the copies for a settings file.
    static QString folderBeside(const QString &settingsPath);
    const QString &folder() const { return m_folder; }
    // This program's copy, empty while it has none.
    const QString &copyPath() const { return m_copyPath; }

    // Makes (or replaces) this program's copy of the model of modelPath: writeModel writes text,
    // the model's file text, to the path it is given, whole or not at all, or says why not.
    // A copy that already holds that text is left as it is. False with the reason in error.
    bool
    write(const QString &modelPath, const QByteArray &text,
          const std::function<bool(const QString &, const QByteArray &, QString &)> &writeModel,
          QString &error);
    // Removes this program's copy, if any.
    void remove();

    // The copies of programs that no longer run and are newer than their model files, newest
    // first. Copies older than their model files are removed on the way.
    std::vector<tRecoveryCopy> leftCopies();
    // Removes a left copy (with its path file, and its program's lock once nothing is left).
    void discard(const tRecoveryCopy &copy);

private:
    bool takeLock(QString &error);
    bool isRunning(const QString &id) const;
    void removeLeftLock(const QString &id);

    QString m_folder;
    QString m_id;
    QString m_copyPath;
    QByteArray m_copyText; // what the copy holds
    int m_lockFd = -1;
};
