/*
 * Moves the settings between the struct and an INI file, one key per field. read uses the held
 * values as defaults, so on a fresh struct an absent key leaves the built-in value. The two
 * writers each set only their own keys, and QSettings leaves the other keys in the file alone.
 */
#include "app/tAppSettings.h"

#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {
const QString AnimateKey = QStringLiteral("ANIMATIONTOGGLE");
const QString DelayKey = QStringLiteral("ANIMATIONSPEED");
const QString ZoomKey = QStringLiteral("ZOOMSLIDE");
const QString TextSizeKey = QStringLiteral("FONTSLIDE");
const QString RecentKey = QStringLiteral("RECENTFILES");
const QString AutosaveKey = QStringLiteral("AUTOSAVESECONDS");

// A value that is no number keeps the held one; numbers are kept within their sliders' ranges.
int readInt(const QSettings &file, const QString &key, int held, int low, int high)
{
    bool ok = false;
    const int value = file.value(key, held).toInt(&ok);
    // For zoom, 30 becomes 25, 3 becomes 5 and "abc" keeps the held value.
    return ok ? std::clamp(value, low, high) : held;
}
} // namespace

QString tAppSettings::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tallyflow/demosettings.ini");
}

void tAppSettings::read(const QString &path)
{
    const QSettings file(path, QSettings::IniFormat);
    animate = file.value(AnimateKey, animate).toBool();
    animationDelay = readInt(file, DelayKey, animationDelay, MinDelay, MaxDelay);
    zoom = readInt(file, ZoomKey, zoom, MinZoom, MaxZoom);
    textSize = readInt(file, TextSizeKey, textSize, MinTextSize, MaxTextSize);
    recentFiles = file.value(RecentKey, recentFiles).toStringList();
    autosaveSeconds = readInt(file, AutosaveKey, autosaveSeconds, MinAutosave, MaxAutosave);
}

void tAppSettings::write(const QString &path) const
{
    // The recent files have their own writer, and autosaveSeconds has none.
    QSettings file(path, QSettings::IniFormat);
    file.setValue(AnimateKey, animate);
    file.setValue(DelayKey, animationDelay);
    file.setValue(ZoomKey, zoom);
    file.setValue(TextSizeKey, textSize);
    file.sync();
}

void tAppSettings::writeRecentFiles(const QString &path) const
{
    // Animation, zoom and text size changed since the last write stay unsaved here.
    QSettings file(path, QSettings::IniFormat);
    file.setValue(RecentKey, recentFiles);
    file.sync();
}
