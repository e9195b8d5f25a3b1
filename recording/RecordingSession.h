#pragma once

#include <QMetaObject>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QWidget;
class TMediaPlayer;
class QAbstractButton;

// The controls a recording session reads and changes. Its state lives in them: the enabled
// states of the three buttons and the timer, the counter on the base-path edit, the elapsed
// seconds on the timer.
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
    QWidget* dialogParent;
};

// Record, Pause, Stop and the clock tick, driving the one sound device. A recording whose
// file reaches the largest size a WAV can have goes on in the next free numbered name: the
// full file is listed and the current file shows the new one.
class RecordingSession
{
public:
    RecordingSession(RecordingControls controls, TMediaPlayer& device);
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    void record();
    void pause();
    void stop();
    void tick();

private:
    void startRecording();
    void goOnInNextFile(); // when the device waits for one
    QString nextFreeName();
    QString currentName() const;

    RecordingControls c_;
    TMediaPlayer& device_;
    QMetaObject::Connection fileFull_;
};
