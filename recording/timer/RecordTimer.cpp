/*
 * Decides from the time passed in whether an armed timer starts or stops a recording. arm fixes
 * the start time, and check reports Start or StartLate once that time is reached. The caller
 * answers with started, which moves to Running and fixes any clock stop time. check then reports
 * Stop once.
 */
#include "recording/timer/RecordTimer.h"

#include <QCoreApplication>

QDateTime nextClockTime(const QTime& time, const QDateTime& now)
{
    QDateTime next = now;
    next.setTime(time);
    // Strictly later: at 14:30:00 exactly, 14:30 means tomorrow.
    return next > now ? next : next.addDays(1);
}

void RecordTimer::arm(const TimerPlan& plan, const QDateTime& now)
{
    plan_ = plan;
    stopTime_ = QDateTime();
    switch (plan.start) {
    case TimerPlan::Start::Now:
        startTime_ = now;
        break;
    case TimerPlan::Start::AtTime:
        startTime_ = nextClockTime(plan.startAt, now);
        break;
    case TimerPlan::Start::AfterDelay:
        startTime_ = now.addSecs(plan.startDelaySeconds);
        break;
    }
    phase_ = Phase::Waiting;
}

void RecordTimer::started(const QDateTime& now)
{
    if (phase_ != Phase::Waiting)
        return;
    phase_ = Phase::Running;
    if (plan_.stopAt)
        stopTime_ = nextClockTime(*plan_.stopAt, now);
}

RecordTimer::Step RecordTimer::check(const QDateTime& now)
{
    switch (phase_) {
    case Phase::Off:
        return Step::None;
    case Phase::Waiting:
        if (now < startTime_)
            return Step::None;
        // The phase stays Waiting until started is called, so check keeps returning a start until
        // then. Found 3 s late, 3 > 2 gives StartLate.
        return startTime_.secsTo(now) > LateSeconds ? Step::StartLate : Step::Start;
    case Phase::Running:
        if (stopTime_.isValid() && now >= stopTime_) {
            // Turned Off before returning, so Stop is reported only once.
            phase_ = Phase::Off;
            return Step::Stop;
        }
        return Step::None;
    }
    return Step::None;
}

QString RecordTimer::label() const
{
    if (phase_ != Phase::Waiting)
        return {};
    const QTime at = startTime_.time();
    // Seconds are shown only when they are not zero: 14:30:00 shows as 14:30.
    const QString format = at.second() == 0 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss");
    return QCoreApplication::translate("RecordTimer", "定时 %1").arg(at.toString(format));
}
