/*
 * Implements the target interface without any window. The commands that act append a text to one
 * shared log in the order they arrive, so a test can compare the whole sequence at once. The
 * queries return public fields that the test fills in beforehand, and leave no log entry. Optional
 * hooks let a test act inside a load, a run or a close.
 */
#pragma once
// A stand-in for the main window: records what the channel asks of it, one log entry per call.
#include "remote/cRemoteTarget.h"

#include <QMap>
#include <QStringList>

#include <functional>

class cFakeTarget : public cRemoteTarget
{
public:
    QStringList log;
    bool running = false; // a run started from the window
    cResultsDocument::tLayout layout;
    tReplications replications;
    QMap<QString, QString> buffers;
    std::function<void()> onRun;
    std::function<bool(const QString &, QString &)> onLoad;
    std::function<void()> onClose;
    int closes = 0;

    void remoteReset() override { log << QStringLiteral("reset"); }
    bool remoteLoad(const QString &path, QString &error) override
    {
        log << QStringLiteral("load ") + path;
        // With no hook set a load succeeds and leaves error untouched.
        return onLoad ? onLoad(path, error) : true;
    }
    void remoteSetAnimate(bool on) override { log << QStringLiteral("animate %1").arg(on); }
    void remoteAddCode(const QString &line) override { log << QStringLiteral("code ") + line; }
    void remoteRun() override
    {
        // Logged before the hook is called, so the entry stands even when the hook throws.
        log << QStringLiteral("run");
        if (onRun)
            onRun();
    }
    bool remoteRunInProgress() const override { return running; }
    cResultsDocument::tLayout remoteResults() override { return layout; }
    tReplications remoteReplications() override { return replications; }
    std::optional<QString> remotePrintBuffer(const QString &name) override
    {
        if (!buffers.contains(name))
            return std::nullopt;
        return buffers.value(name);
    }
    void remoteClose() override
    {
        log << QStringLiteral("close");
        ++closes;
        if (onClose)
            onClose();
    }
};
