#pragma once

#include "recording/timer/RecordTimer.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class QTimer;
class RecordingSession;

// A timer armed on the recording session: it starts a recording at its time, which ends by
// itself after its duration or size (counted by the device, see StopRule), or at its clock
// time. It looks at the wall clock every second while armed (never while not), and again
// whenever check is called (the system clock changed, the machine woke up).
class TimedRecording : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit TimedRecording(
        RecordingSession& session, Clock clock = [] { return QDateTime::currentDateTime(); });
    ~TimedRecording() override;

    void arm(const TimerPlan& plan); // replaces what was armed; a start now starts at once
    void disarm();                   // Stop: nothing more happens by the clock
    void check();
    bool armed() const { return timer_.waiting() || timer_.running(); }
    const RecordTimer& timer() const { return timer_; }

signals:
    void labelChanged(const QString& text); // what the clock shows while it waits; empty: none
    void armedChanged(bool armed);
    // The recording started later than planned (the machine slept through its time).
    void startedLate(const QDateTime& planned);

private:
    void startRecording();
    void sessionStateChanged();
    void update(bool wasArmed);

    RecordingSession& session_;
    Clock clock_;
    RecordTimer timer_;
    QTimer* everySecond_;
    QTimer* atStart_; // the last second before the start, to the millisecond
};
