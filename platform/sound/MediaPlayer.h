#pragma once

#include "platform/encoding/EncodeSettings.h"
#include "platform/sound/DeviceError.h"
#include "platform/sound/InputMonitor.h"
#include "platform/sound/LevelSink.h"
#include "platform/sound/RecordSource.h"
#include "platform/sound/WavFile.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// How the device is chosen: by the file's extension, or always the waveform-audio device.
enum class TMPDeviceTypes { dtAutoSelect, dtWaveAudio };

class CaptureGate;
class MediaDeviceSession;

// The one sound device of the recorder, used both to record into a WAV file and to play a
// file back. Recording captures the chosen source (the desktop's default input unless set);
// playback goes to the default output. Everything runs off the window thread; the calls here only
// issue commands.
class TMediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit TMediaPlayer(QObject* parent = nullptr);
    ~TMediaPlayer() override; // completes an open recording before it goes

    void setDeviceType(TMPDeviceTypes type) { deviceType_ = type; }
    TMPDeviceTypes deviceType() const { return deviceType_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    QString fileName() const { return fileName_; }

    bool isOpen() const;
    bool isRecording() const; // open on a file it records into, even one whose capture failed

    void Open();           // closes any open device first; throws EMCIDeviceError
    void StartRecording(); // records at the end of the file
    void Stop();           // stops recording or playing
    void Pause();          // pauses a playing or recording device, resumes a paused one
    void Resume();         // resumes a paused device
    void Save();           // brings the file up to date on disk; throws when that fails
    void Close();          // completes any recording, then closes
    void Play();           // plays from the current position, from the start when at the end

    // The most sound data a recorded file takes: a 32-bit WAV's own limit unless lowered.
    // Applies from the next Open.
    void setFileDataLimit(quint32 bytes) { dataLimit_ = bytes; }
    // A lower limit for splitting a recording into parts (0: none). Applies from the next Open.
    void setSplitDataLimit(quint32 bytes) { splitLimit_ = bytes; }
    // The most frames a recording takes in all its files (0: no limit); when it is reached
    // capture stops and recordingLimitReached is emitted. Applies from the next Open.
    void setRecordingFrameLimit(qint64 frames) { frameLimit_ = frames; }
    // Makes the gate for a recording in the given format (voice activation), or none; with
    // splitAtEnd each burst it ends completes the file (recordingFileFull). From the next Open.
    using GateMaker = std::function<std::shared_ptr<CaptureGate>(const WavLayout& format)>;
    void setCaptureGate(GateMaker maker, bool splitAtEnd)
    {
        gateMaker_ = std::move(maker);
        splitAtGateEnd_ = splitAtEnd;
    }
    // Completes the recorded file after the sound that has arrived and goes on in the next,
    // as when it is full (recordingFileFull); throws EMCIDeviceError.
    void SplitRecording();
    // What recordings capture. Applies from the next Open.
    void setRecordSource(const RecordSource& source) { source_ = source; }
    // The next Open only, and not on a ".wav" name: records into that file, an empty one,
    // through the encoder, capturing in layout (see MediaDeviceSession::Encoding).
    void setRecordEncoding(const WavLayout& layout, const EncodeSettings& settings)
    {
        encoding_ = {layout, settings};
    }

    // A recording whose file reached the limit: that file is complete, and capture goes on
    // into memory until continueRecording names the next file.
    struct FullRecording {
        QString completedFile;
        WavLayout format; // what the next file must hold
    };
    std::optional<FullRecording> fullRecording() const;

    // Where the peaks of everything captured go, recorded or only listened to; the same for
    // the device's whole life.
    const std::shared_ptr<LevelMailbox>& levels() const { return levels_; }
    // Listens to the input in the given format for the level meter, with no file, until
    // StopMonitoring; throws EMCIDeviceError when the input cannot be opened.
    void StartMonitoring(const WavLayout& format);
    void StopMonitoring();
    bool isMonitoring() const { return monitor_.isRunning(); }
    // Goes on recording the waiting sound in fileName, a WAV of the recording's format with no
    // samples yet, which becomes FileName. When that file is no such WAV capture ends there,
    // as after a write error (recordingFailed), and this throws EMCIDeviceError.
    void continueRecording(const QString& fileName);

signals:
    // Capture of fileName stopped on its own (write error, sound server gone), or completing
    // it failed; the file stays valid.
    void recordingFailed(const QString& reason, const QString& fileName);
    // A recording's file is full; see fullRecording.
    void recordingFileFull();
    // The sound server dropped sound of the recording (an overflow): the file has a gap.
    void recordingDropout();
    // The recording's frame limit is reached; its file holds everything up to it.
    void recordingLimitReached();

private:
    MediaDeviceSession& openSession(const char* operation) const; // throws when none is open

    TMPDeviceTypes deviceType_ = TMPDeviceTypes::dtAutoSelect;
    QString fileName_;
    quint32 dataLimit_ = 0xFFFFFFFFu;
    quint32 splitLimit_ = 0;
    qint64 frameLimit_ = 0;
    GateMaker gateMaker_;
    bool splitAtGateEnd_ = false;
    RecordSource source_;
    std::optional<std::pair<WavLayout, EncodeSettings>> encoding_;
    std::unique_ptr<MediaDeviceSession> session_;
    std::shared_ptr<LevelMailbox> levels_ = std::make_shared<LevelMailbox>();
    InputMonitor monitor_;
};
