// File > Recent Files: the last models opened or saved, kept in the settings file at once so
// that the next program run finds them; a file that is gone is dropped when it is chosen.
#include "app/tfApp.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

namespace {
// Only rememberRecent applies this limit. Up to 9 entries, every menu number is a single digit and
// so a distinct access key.
constexpr int RecentCount = 8;
constexpr int NoteMs = 4000;
} // namespace

void tfApp::createRecentMenu(QMenu *file)
{
    m_recentMenu = file->addMenu(tr("Recent &Files"));
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    fillRecentMenu();
}

void tfApp::fillRecentMenu()
{
    m_recentMenu->clear();
    for (int i = 0; i < m_settings.recentFiles.size(); ++i) {
        const QString path = m_settings.recentFiles[i];
        // With i at 1 and the path /jobs/quarry.mod the entry reads "&2 quarry.mod", so the 2 key
        // picks it. The status tip carries the full path, which tells apart files of the same
        // name.
        QAction *entry =
            m_recentMenu->addAction(tr("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        entry->setData(path);
        entry->setStatusTip(QDir::toNativeSeparators(path));
        // The path is captured by value, because the loop's variable is gone by the time the entry
        // is chosen.
        connect(entry, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    m_recentMenu->setEnabled(!m_settings.recentFiles.isEmpty());
}

QStringList tfApp::recentFiles() const
{
    return m_settings.recentFiles;
}

void tfApp::rememberRecent(const QString &path)
{
    // Entries are compared as text, so a relative path is made absolute before the search for
    // duplicates.
    const QString full = QFileInfo(path).absoluteFilePath();
    // Removing before prepending moves a known file to the front instead of listing it twice.
    m_settings.recentFiles.removeAll(full);
    m_settings.recentFiles.prepend(full);
    while (m_settings.recentFiles.size() > RecentCount)
        m_settings.recentFiles.removeLast();
    m_settings.writeRecentFiles(m_settingsPath);
    fillRecentMenu();
}

void tfApp::openRecent(const QString &path)
{
    if (refuseDuringRun())
        return;
    // Checked before the question about unsaved changes, so that nobody is asked on behalf of a
    // file that cannot be opened.
    if (!QFileInfo::exists(path)) {
        m_settings.recentFiles.removeAll(path);
        m_settings.writeRecentFiles(m_settingsPath);
        fillRecentMenu();
        statusBar()->showMessage(tr("%1 no longer exists and was taken off the recent files")
                                     .arg(QDir::toNativeSeparators(path)),
                                 NoteMs);
        return;
    }
    if (askToSaveChanges())
        loadModel(path);
}
