/*
 * Runs session commands one at a time in arrival order: running_ stays set until ended() clears it
 * and starts the next waiting one. onDevice hands work to commands_ with a time limit and reports
 * back through then. deviceWork_ counts reports still outstanding, so busy() stays true until each
 * one arrives.
 */
#include "recording/SessionCommands.h"

#include "recording/RecordingDevice.h"

#include <memory>

SessionCommands::SessionCommands(RecordingDevice& device) : device_(device)
{
    // Work that ended after the session gave up on it leaves nothing running.
    commands_.setLateRecovery([&device] { device.close(); });
}

SessionCommands::~SessionCommands() = default;

void SessionCommands::submit(std::function<void()> command)
{
    // While held, the command is dropped, not kept for later.
    if (held_)
        return;
    waiting_.push_back(std::move(command));
    runNext();
}

void SessionCommands::runNext()
{
    if (running_ || waiting_.empty())
        return;
    running_ = true;
    // The command is taken off the queue before it runs, so an ended() called from inside it
    // starts the next waiting one.
    const std::function<void()> command = std::move(waiting_.front());
    waiting_.pop_front();
    command();
}

void SessionCommands::ended()
{
    running_ = false;
    runNext();
}

void SessionCommands::onDevice(std::chrono::milliseconds limit,
                               std::function<void(RecordingDevice&)> work,
                               std::function<void(const DeviceOutcome&)> then)
{
    // Shared so that work finishing after the limit writes into storage that outlives this call.
    // It is read only when the work answered in time.
    auto error = std::make_shared<QString>();
    ++deviceWork_;
    commands_.run(
        limit,
        [this, work = std::move(work), error] {
            try {
                work(device_);
            } catch (const std::exception& e) {
                *error = QString::fromLocal8Bit(e.what());
                // An exception with an empty message must still count as a failure, since an empty
                // error means success.
                if (error->isEmpty())
                    *error = QStringLiteral("the device command failed");
            }
        },
        [this, error, then = std::move(then)](bool inTime) {
            --deviceWork_;
            then(inTime ? DeviceOutcome{true, *error}
                        : DeviceOutcome{false, QStringLiteral("the sound device does not answer")});
        });
}
