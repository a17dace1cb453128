#pragma once
// The one writer of protocol lines (standard output in remote mode). Each line is written whole
// and flushed at once. Not owned: the device. User-interface thread only.
#include <QString>

class QIODevice;

class cRemoteWriter
{
public:
    explicit cRemoteWriter(QIODevice *device);

    // Writes text and a line feed; false once the device has failed (the controller is gone).
    bool writeLine(const QString &text);
    bool hasFailed() const { return m_failed; }
    // True when nobody reads the device any more (a pipe whose reading end is closed).
    bool isBroken() const;

private:
    QIODevice *m_device;
    bool m_failed = false;
};
