#pragma once

#include "platform/sound/RecordSource.h"
#include "platform/sound/WavFile.h"
#include "recording/QualityPreset.h"
#include "recording/RecordFormat.h"
#include "recording/RecordingRules.h"

#include <QObject>
#include <QString>

#include <optional>

// The sound device a recording session drives: it records into a WAV file and plays a file
// back. The session calls it on a thread of its own, one call at a time; a call that fails
// throws a std::exception saying why. The signals may come from any thread.
class RecordingDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // A recording whose file is full: that file is complete, and capture goes on into memory
    // until continueRecording names the next file.
    struct FullRecording {
        QString completedFile;
        WavLayout format; // what the next file must hold
    };

    // What the recordings of the files opened from now on capture.
    virtual void setRecordSource(const RecordSource& source) = 0;
    // The next open only: a file that is no WAV is recorded into through the format's encoder
    // in the given quality.
    virtual void setRecordFormat(const RecordFormat& format, const QualityPreset& quality)
    {
        Q_UNUSED(format);
        Q_UNUSED(quality);
    }
    virtual void open(const QString& fileName) = 0; // closes whatever is open first
    virtual void startRecording() = 0;              // records at the end of the file
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;  // stops recording or playing
    virtual void save() = 0;  // brings the recorded file up to date on disk
    virtual void close() = 0; // completes any recording, then closes; never throws
    virtual void play() = 0;
    // Listens to the recording source in the given quality with no file (for the level meter)
    // until stopMonitoring; a recording's own capture does not need it.
    virtual void startMonitoring(const QualityPreset& quality) = 0;
    virtual void stopMonitoring() = 0; // never throws

    [[nodiscard]] virtual bool isOpen() const = 0;
    // Open on a file it records into, even one whose capture failed.
    [[nodiscard]] virtual bool isRecording() const = 0;
    [[nodiscard]] virtual QString fileName() const = 0;
    [[nodiscard]] virtual std::optional<FullRecording> fullRecording() const = 0;
    // Goes on recording the waiting sound in fileName, a WAV of the recording's format with no
    // samples yet. When that fails capture ends there (recordingFailed) and this throws.
    virtual void continueRecording(const QString& fileName) = 0;

    // A recording split into parts: the most sound data one file takes (0: none); applies to
    // the files opened from now on.
    virtual void setSplitDataLimit(quint32 bytes) { Q_UNUSED(bytes) }
    // The most frames the recordings opened from now on take in all their files (0: no limit);
    // then capture stops and recordingLimitReached is emitted.
    virtual void setFrameLimit(qint64 frames) { Q_UNUSED(frames) }
    // Completes the recording's file after the sound that has arrived, as when it is full
    // (recordingFileFull), so that it goes on in the next one.
    virtual void splitRecording() {}
    // Voice activation for the recordings opened from now on (see VoiceRule); off by default.
    virtual void setVoiceActivation(const VoiceRule& rule) { Q_UNUSED(rule) }
    // The recordings opened from now on end after so many seconds of silence (0: never), as
    // at their frame limit (recordingLimitReached); voice activation has its own stop.
    virtual void setSilenceStop(int seconds) { Q_UNUSED(seconds) }

signals:
    // Capture of fileName stopped on its own, or completing it failed; the file stays valid.
    void recordingFailed(const QString& reason, const QString& fileName);
    // The recording's file is full; see fullRecording.
    void recordingFileFull();
    // The sound server dropped sound of the recording: the file has a gap.
    void recordingDropout();
    // The recording took its most frames (see setFrameLimit): everything up to them is there.
    void recordingLimitReached();
};
