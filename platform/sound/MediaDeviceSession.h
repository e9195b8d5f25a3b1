#pragma once

#include "platform/encoding/EncodeSettings.h"
#include "platform/sound/CaptureWorker.h"
#include "platform/sound/DeviceThread.h"
#include "platform/sound/LevelSink.h"
#include "platform/sound/PlaybackWorker.h"
#include "platform/sound/WavFile.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One opened file on the sound device: recorded into (a PCM WAV) or played back (anything
// libsndfile decodes). Capture and playback each run on a thread of their own; the methods
// here carry commands to them and throw EMCIDeviceError when a command fails.
class EncoderSink;

class MediaDeviceSession
{
public:
    // What capture reports from its own thread.
    struct CaptureReports {
        std::function<void(const QString& reason, const QString& fileName)>
            failed;                           // capture ended on its own
        std::function<void()> fileFull;       // see fullFile()
        std::function<void()> dropout;        // the server dropped sound
        std::shared_ptr<LevelMailbox> levels; // the peaks of what is captured, when set
        std::function<void()> limitReached;   // the recording's frame limit is reached
    };

    // wavOnly: read the file as a WAV (".wav" name or a waveform-audio device), which also
    // accepts a header with no samples yet; otherwise libsndfile must decode it.
    // dataLimit: the most sound data a recorded file takes before the next one is needed;
    // source: what a recording captures.
    MediaDeviceSession(const QString& fileName, bool wavOnly, quint32 dataLimit,
                       RecordSource source, CaptureReports reports);
    // A recording into fileName, an empty file, through the encoder: the sound is captured in
    // layout and encoded as settings say.
    struct Encoding {
        WavLayout layout;
        EncodeSettings settings;
    };
    MediaDeviceSession(const QString& fileName, const Encoding& encoding, RecordSource source,
                       CaptureReports reports);
    ~MediaDeviceSession(); // completes a recording

    void startRecording();
    void stop();
    void pause();
    void resume();
    void save();
    void play();
    QString close(); // completes a recording; returns why that failed, if it did
    bool isRecording() const { return capture_ != nullptr; }

    // The completed file of a recording that filled it and waits for the next; empty if none.
    QString fullFile() const;
    // The format of the recorded or played WAV, or of what an encoded recording captures.
    std::optional<WavLayout> format() const
    {
        return encoding_ ? std::optional<WavLayout>(encoding_->layout) : wav_;
    }
    // Goes on recording in fileName, a WAV of the recording's format with no samples yet;
    // when it cannot, capture ends there (reported as a failure) and this throws.
    void continueRecordingIn(const QString& fileName);
    // Completes the recorded file here and goes on in the next one (see fullFile).
    void splitRecording();
    // The most frames the recording takes in all (0: no limit); set before startRecording.
    void setFrameLimit(qint64 frames) { frameLimit_ = frames; }
    // What the recording keeps (see CaptureGate); set before startRecording.
    void setGate(std::shared_ptr<CaptureGate> gate, bool splitAtEnd)
    {
        gate_ = std::move(gate);
        splitAtGateEnd_ = splitAtEnd;
    }

private:
    void stopPlayback();
    std::unique_ptr<EncoderSink> openEncoded() const; // both throw as startRecording
    std::unique_ptr<WavAppender> openWav() const;
    std::unique_ptr<CaptureWorker> makeCaptureWorker(std::unique_ptr<CaptureWorker> worker) const;

    QString fileName_;
    std::optional<WavLayout> wav_;
    std::optional<Encoding> encoding_;
    quint32 dataLimit_;
    RecordSource source_;
    CaptureReports reports_;
    qint64 frameLimit_ = 0;
    std::shared_ptr<CaptureGate> gate_;
    bool splitAtGateEnd_ = false;
    std::unique_ptr<DeviceThread<CaptureWorker>> capture_;
    std::unique_ptr<DeviceThread<PlaybackWorker>> playback_;
};
