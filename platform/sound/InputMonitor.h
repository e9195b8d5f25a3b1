#pragma once

#include "platform/sound/CaptureWorker.h"
#include "platform/sound/DeviceThread.h"
#include "platform/sound/LevelSink.h"

#include <QString>

#include <memory>

// Listens to the input with no recording, only so that the level meter shows what arrives:
// the same capture a recording opens, on a thread of its own, with the meter's sink and no file.
class InputMonitor
{
public:
    // Opens the input in the given format (nothing when it is open already); returns why it
    // cannot.
    [[nodiscard]] QString start(const WavLayout& format, const RecordSource& source,
                                std::shared_ptr<LevelMailbox> levels);
    void stop();
    bool isRunning() const { return capture_ != nullptr; }

private:
    std::unique_ptr<DeviceThread<CaptureWorker>> capture_;
};
