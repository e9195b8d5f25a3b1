#pragma once

#include "recording/DeviceCommands.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QWidget;
class TMediaPlayer;
class TsuiImagePanel;
struct QualityPreset;

// The controls a recording session reads and changes: the enabled states of the three buttons
// and the timer, the counter on the base-path edit, the elapsed seconds on the timer.
struct RecordingControls {
    QWidget* record;
    QWidget* pause;
    QWidget* stop;
    QTimer* clock;          // one tick a second while recording
    QLabel* elapsed;        // seconds, or "Paused"
    QLineEdit* currentFile; // the file being recorded, full path
    QLineEdit* base;        // numbering base; its tag is the counter
    QPlainTextEdit* recorded;
    std::function<void(const QString&)> setCaption;
    const QAbstractButton* high; // the quality buttons
    const QAbstractButton* mid;
    const QAbstractButton* low;
    TsuiImagePanel* playing; // shown while the current file plays
    QWidget* dialogParent;
};

// Record, Pause, Stop, Play and the clock tick, driving the one sound device. The device's
// work runs on a thread of its own (see DeviceCommands): the window shows each step as it
// completes and answers meanwhile. Commands run one after another in the order they came.
// A recording whose file reaches the largest size a WAV can have goes on in the next free
// numbered name: the full file is listed and the current file shows the new one. Every file
// a recording completes, by Stop, Record, Play or a failure, is listed once.
class RecordingSession : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Recording, Paused, Failed };
    Q_ENUM(State)

    RecordingSession(RecordingControls controls, TMediaPlayer& device);
    ~RecordingSession() override; // lets a device command under way end

    void record();
    void pause();
    void stop();
    void play();
    void tick();

    // Listens to the input for the level meter while nothing records (on), or no longer (off).
    // A recording closes it for its own capture; Stop opens it again while it is on. A change
    // of quality reopens it in the new format.
    void setMonitoring(bool on);
    void qualityChanged();

    State state() const { return state_; }
    // True while a command is under way or waits for its turn, or the device has work of the
    // session's still to report.
    bool busy() const { return running_ || !waiting_.empty() || deviceWork_ > 0; }

signals:
    void stateChanged(RecordingSession::State state);

private:
    // The numbering base and counter as a command found them; the counter goes back to the
    // window only when the command moved it (a Save-as meanwhile resets it).
    struct Numbering {
        QString base;
        int counter;
        int counterAtStart;
    };
    struct Rollover {
        QString completedFile;
        QString nextFile; // empty when none could be created
    };

    void submit(std::function<void()> command);
    void runNext();
    void commandEnded();
    // How a device command ended. When the device did not answer in time, what the work
    // writes is not to be read here: it may still be running.
    struct Outcome {
        bool answered;
        QString error; // empty when the command succeeded
        bool succeeded() const { return answered && error.isEmpty(); }
    };
    // Runs work on the device's thread; then, back here, then with how it ended.
    void onDevice(std::chrono::milliseconds limit, std::function<void(TMediaPlayer&)> work,
                  std::function<void(const Outcome&)> then);

    void startRecording();
    void recordFailed(std::function<void(TMediaPlayer&)> cleanUp);
    void pauseOrResume();
    void stopRecording(std::function<void()> after);
    void togglePlayback();
    void goOnInNextFile();
    void captureFailed(const QString& fileName);

    Numbering numbering() const;
    // Device thread: goes on in the next file when the recording's file is full.
    static std::optional<Rollover> rollOver(TMediaPlayer& device, Numbering& numbering);
    void applyRollover(const std::optional<Rollover>& rollover, const Numbering& numbering);
    void listCompleted(const QString& fileName);
    void endRecording();
    void setState(State state);
    void applyMonitoring(bool reopen);
    void monitorAfterwards();

    RecordingControls c_;
    TMediaPlayer& device_;
    State state_ = State::Idle;
    QString recordingFile_; // the file being recorded and not yet listed
    std::deque<std::function<void()>> waiting_;
    bool running_ = false;
    int deviceWork_ = 0;      // device commands not yet reported back
    bool reporting_ = false;  // Record's error box is open
    bool monitoring_ = false; // the input is listened to while nothing records
    DeviceCommands commands_; // last: it ends before anything its commands use
};
