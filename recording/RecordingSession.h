#pragma once

#include "platform/sound/RecordSource.h"
#include "recording/QualityPreset.h"
#include "recording/RecordFormat.h"
#include "recording/RecordingRules.h"
#include "recording/SessionCommands.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class RecordingDevice;
struct Numbering;
struct Rollover;

// How long the session waits for the device before it gives up on a piece of work.
struct SessionLimits {
    // Work that talks to the sound server: connecting to a server that does not answer
    // gives up well before this.
    std::chrono::milliseconds server{2500};
    // Work that writes the file to the disk.
    std::chrono::milliseconds disk{30000};
};

// Record, Pause, Stop, Play and the clock tick, driving the one sound device. The device's
// work runs on a thread of its own (see SessionCommands): the session reports each step by
// its signals as it completes, and commands run one after another in the order they came.
// It owns the numbering of the recorded files (a base name and a counter) and the current
// file. A recording whose file reaches the largest size a WAV can have goes on in the next
// free numbered name: the full file is completed and the current file becomes the new one.
// Every file a recording completes, by Stop, Record, Play or a failure, is reported once by
// fileCompleted.
class RecordingSession : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle,
        Recording,
        Paused,
        WaitingForNextFile, // the file is full and the next one is being created
        Failed,             // capture stopped on its own; Stop or Record ends it
    };
    Q_ENUM(State)

    explicit RecordingSession(RecordingDevice& device, SessionLimits limits = {});
    ~RecordingSession() override; // lets the device work under way end

    void record();
    // Record, and the recording this starts ends by itself by the rule (a timer's).
    void recordUntil(const StopRule& rule);
    // Completes the file being recorded as Stop would save it and goes on in the next
    // numbered file without a gap; only while recording.
    void split();
    void pause(); // pauses a recording, resumes a paused one
    void stop();
    // Records when nothing records, stops otherwise: decided when its turn comes, on the state
    // the commands before it leave, so that toggles given at once alternate.
    void toggle();
    void play(); // ends a recording as Stop does, then plays the current file or stops playing
    void tick(); // a second of recording has passed; counts while recording
    // The window has taken Record's error off the screen; commands are taken again.
    void recordErrorClosed();

    // What the user chose; each applies from the next command on.
    void setQuality(const QualityPreset& preset);
    void setOutputBase(const QString& base) { base_ = base; }
    void setCounter(int counter) { counter_ = counter; }
    void setCurrentFile(const QString& fileName) { currentFile_ = fileName; }
    // What the next Record captures.
    void setRecordSource(const RecordSource& source);
    // The format the next Record writes.
    void setRecordFormat(const RecordFormat& format) { format_ = format; }
    // When the recordings started from now on go on in a new file by themselves.
    void setSplitRule(const SplitRule& rule) { splitRule_ = rule; }
    // Voice activation for the recordings started from now on: a file that caught no sound
    // by the Stop is taken away instead of saved.
    void setVoiceRule(const VoiceRule& rule) { voiceRule_ = rule; }
    // Listens to the input for the level meter while nothing records (on), or no longer (off).
    // A recording closes it for its own capture; Stop, Play and a failed Record open it again
    // while it is on; a change of quality or source reopens it.
    void setMonitoring(bool on);
    // The sound server is back after it went away: the input is opened anew while listened to.
    void monitorAgain();
    // On the device's thread, before any later command: closes what a killed recording left
    // open in the compressed files of the numbering base (see repairLeftRecordings).
    void repairLeftRecordings(const QString& base);

    State state() const { return state_; }
    int counter() const { return counter_; }
    QString currentFile() const { return currentFile_; }
    bool playing() const { return playing_; }
    // True while a command is under way or waits for its turn, or the device has work of the
    // session's still to report.
    bool busy() const { return commands_.busy(); }

signals:
    void stateChanged(RecordingSession::State state);
    void elapsedChanged(int seconds);
    void clockTextChanged(const QString& text); // the seconds, or "Paused"
    void captionChanged(const QString& caption);
    void currentFileChanged(const QString& fileName);
    void fileCompleted(const QString& fileName); // a recorded file to list
    void counterChanged(int counter);
    void playingChanged(bool playing);
    // Record failed. The receiver shows it and calls recordErrorClosed when it is gone;
    // until then commands are dropped.
    void recordError(const QString& reason);
    // A recording ended and its file was saved.
    void saved(const QString& fileName);
    // A recording failed: Record's error, capture stopped on its own, or saving failed.
    void failed(const QString& fileName, const QString& reason);
    // The sound server dropped sound of the recording: the file has a gap.
    void dropout();

private:
    struct Attempt;

    void startRecording(const StopRule& stopRule);
    void splitNow();
    void completePart(const QString& fileName);
    void recordFailed(const std::shared_ptr<Attempt>& attempt, const QString& file,
                      const QString& reason);
    void pauseOrResume();
    void stopRecording(std::function<void()> after);
    void saveStopped(const QString& file, std::function<void()> after);
    void recordedNothing(const QString& file);
    void togglePlayback();
    void goOnInNextFile();
    void captureFailed(const QString& reason, const QString& fileName);

    bool recording() const; // a recording is under way and has not failed
    Numbering numbering() const;
    void applyRollover(const std::optional<Rollover>& rollover, const Numbering& numbering);
    bool complete(const QString& fileName);
    void endRecording();
    void setState(State state);
    void applyMonitoring(bool reopen);
    void monitorAfterwards();
    void showCurrentFile(const QString& fileName);
    void setPlaying(bool playing);
    void caption(const QString& fileName, const QString& what);

    RecordingDevice& device_;
    SessionLimits limits_;
    State state_ = State::Idle;
    std::optional<QualityPreset> quality_;
    QString base_;
    int counter_ = 0;
    QString currentFile_;
    QString recordingFile_; // the file being recorded and not yet completed
    QString fileBefore_;    // the current file before the recording's own
    int elapsed_ = 0;
    bool playing_ = false;
    RecordSource source_;      // what the next Record captures
    RecordFormat format_;      // what the next Record writes
    bool monitoring_ = false;  // the input is listened to while nothing records
    SplitRule splitRule_;
    VoiceRule voiceRule_;
    bool partsSaved_ = false;  // the recording is split: each part is saved as at Stop
    SessionCommands commands_; // last: it ends before anything its commands use
};
