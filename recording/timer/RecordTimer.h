#pragma once

#include "recording/timer/TimerPlan.h"

#include <QDateTime>
#include <QString>

// An armed timer's decisions by the wall clock. Every call takes the time it is now, so any
// clock drives it: the caller asks every second, when the system clock changes and when the
// machine wakes. A start found more than a moment late (the machine slept through it, the
// clock was set forward) happens at once and says so.
class RecordTimer
{
public:
    enum class Step {
        None,
        Start,     // start recording now
        StartLate, // start now; the start was missed
        Stop,      // the recording it started is to end
    };

    // How late a start may be found and still count as on time.
    static constexpr qint64 LateSeconds = 2;

    void arm(const TimerPlan& plan, const QDateTime& now);
    void disarm() { phase_ = Phase::Off; }
    // The recording it started has begun (at now), or ended by itself.
    void started(const QDateTime& now);
    void ended() { phase_ = Phase::Off; }

    [[nodiscard]] Step check(const QDateTime& now);

    bool waiting() const { return phase_ == Phase::Waiting; } // armed, not started
    bool running() const { return phase_ == Phase::Running; } // watching the stop time
    const TimerPlan& plan() const { return plan_; }
    QDateTime startTime() const { return startTime_; }
    // What the clock label shows while it waits ("定时 14:30"); empty otherwise.
    QString label() const;

private:
    enum class Phase { Off, Waiting, Running };

    TimerPlan plan_;
    Phase phase_ = Phase::Off;
    QDateTime startTime_;
    QDateTime stopTime_; // invalid: no stop by the clock
};

// The next moment after now at which the clock shows time (today or tomorrow).
[[nodiscard]] QDateTime nextClockTime(const QTime& time, const QDateTime& now);
