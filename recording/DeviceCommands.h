#pragma once

#include "platform/base/PostThread.h"

#include <QObject>

#include <chrono>
#include <functional>

// Runs the sound device's commands one after another on a thread of their own, so that a
// command that waits on the disk or the sound server never holds up the window. Each command
// reports back on this object's thread, at the latest when its time limit has run out.
class DeviceCommands : public QObject
{
    Q_OBJECT
public:
    explicit DeviceCommands(QObject* parent = nullptr);
    // Ending lets the commands already handed over end first.

    // Runs work on the device's thread, then finished(true) here; finished(false) when work has
    // not ended within timeLimit. Work that ends after that is followed, on the device's
    // thread, by the recovery set below, since what it started is no longer expected.
    void run(std::chrono::milliseconds timeLimit, std::function<void()> work,
             std::function<void(bool inTime)> finished);

    // What brings the device back to a known state after a command that ended too late.
    void setLateRecovery(std::function<void()> recovery) { recovery_ = std::move(recovery); }

private:
    std::function<void()> recovery_;
    PostThread thread_{"sonvelle-device"}; // last: it ends before what its work uses
};
