#pragma once
// The user settings kept between program runs: "tallyflow/demosettings.ini" (INI) under the
// generic configuration directory. Read when the main window is built, written at an accepted
// close.
#include <QString>
#include <QStringList>

struct tAppSettings
{
    // The ranges of the sliders that show the values.
    static constexpr int MinDelay = 0, MaxDelay = 1000;
    static constexpr int MinZoom = 5, MaxZoom = 25;
    static constexpr int MinTextSize = 2, MaxTextSize = 12;
    static constexpr int MinAutosave = 1, MaxAutosave = 3600;

    bool animate = false;    // ANIMATIONTOGGLE
    int animationDelay = 0;  // ANIMATIONSPEED, milliseconds
    int zoom = 25;           // ZOOMSLIDE
    int textSize = 12;       // FONTSLIDE
    QStringList recentFiles; // RECENTFILES, most recent first
    // AUTOSAVESECONDS: how often a modified model's recovery copy is written. Read only, so
    // that a test or a user can shorten it in the file.
    int autosaveSeconds = 120;

    static QString defaultPath();
    // A missing file or key keeps the value already held.
    void read(const QString &path);
    void write(const QString &path) const;
    // Only the recent files, at once: they change while the program runs.
    void writeRecentFiles(const QString &path) const;
};
