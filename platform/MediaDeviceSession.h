#pragma once

#include "platform/CaptureWorker.h"
#include "platform/DeviceThread.h"
#include "platform/PlaybackWorker.h"
#include "platform/WavFile.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One opened file on the sound device: recorded into (a PCM WAV) or played back (anything
// libsndfile decodes). Capture and playback each run on a thread of their own; the methods
// here carry commands to them and throw EMCIDeviceError when a command fails.
class MediaDeviceSession
{
public:
    using FailureHandler = std::function<void(const QString&)>;

    // wavOnly: read the file as a WAV (".wav" name or a waveform-audio device), which also
    // accepts a header with no samples yet; otherwise libsndfile must decode it.
    MediaDeviceSession(const QString& fileName, bool wavOnly, FailureHandler onFailure);
    ~MediaDeviceSession(); // completes a recording

    void startRecording();
    void stop();
    void pause();
    void resume();
    void save();
    void play();
    QString close(); // completes a recording; returns why that failed, if it did

private:
    void stopPlayback();

    QString fileName_;
    std::optional<WavLayout> wav_;
    FailureHandler onFailure_;
    std::unique_ptr<DeviceThread<CaptureWorker>> capture_;
    std::unique_ptr<DeviceThread<PlaybackWorker>> playback_;
};
