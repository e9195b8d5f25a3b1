#pragma once

#include "recording/DeviceCommands.h"

#include <QString>

#include <chrono>
#include <deque>
#include <functional>

class RecordingDevice;

// How a piece of device work ended. When the device did not answer in time, what the work
// writes is not to be read: it may still be running.
struct DeviceOutcome {
    bool answered;
    QString error; // empty when the work succeeded
    bool succeeded() const { return answered && error.isEmpty(); }
};

// The commands of a recording session, run one after another in the order they came: each
// runs until it calls ended(). Their device work runs on the device's own thread (see
// DeviceCommands) and reports back here. While held (an error is on the screen), commands
// that arrive are dropped.
class SessionCommands
{
public:
    explicit SessionCommands(RecordingDevice& device);
    ~SessionCommands(); // lets the device work under way end

    void submit(std::function<void()> command);
    void ended();

    void hold() { held_ = true; }
    void release() { held_ = false; }
    bool held() const { return held_; }

    // Runs work on the device's thread; then, back here, then with how it ended.
    void onDevice(std::chrono::milliseconds limit, std::function<void(RecordingDevice&)> work,
                  std::function<void(const DeviceOutcome&)> then);

    // True while a command runs or waits, or the device has work still to report.
    bool busy() const { return running_ || !waiting_.empty() || deviceWork_ > 0; }

private:
    void runNext();

    RecordingDevice& device_;
    std::deque<std::function<void()>> waiting_;
    bool running_ = false;
    bool held_ = false;
    int deviceWork_ = 0;      // device work not yet reported back
    DeviceCommands commands_; // last: it ends before anything its work uses
};
