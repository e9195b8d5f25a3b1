#include "recording/TimedRecording.h"

#include "recording/RecordingSession.h"

#include <QTimer>

TimedRecording::TimedRecording(RecordingSession& session, Clock clock)
    : session_(session), clock_(std::move(clock)), everySecond_(new QTimer(this)),
      atStart_(new QTimer(this))
{
    everySecond_->setInterval(1000);
    connect(everySecond_, &QTimer::timeout, this, &TimedRecording::check);
    atStart_->setSingleShot(true);
    atStart_->setTimerType(Qt::PreciseTimer);
    connect(atStart_, &QTimer::timeout, this, &TimedRecording::check);
    connect(&session_, &RecordingSession::stateChanged, this, &TimedRecording::sessionStateChanged);
}

TimedRecording::~TimedRecording() = default;

void TimedRecording::arm(const TimerPlan& plan)
{
    const bool wasArmed = armed();
    timer_.arm(plan, clock_());
    update(wasArmed);
    check();
}

void TimedRecording::disarm()
{
    const bool wasArmed = armed();
    timer_.disarm();
    update(wasArmed);
}

void TimedRecording::check()
{
    const bool wasArmed = armed();
    const QDateTime now = clock_();
    switch (timer_.check(now)) {
    case RecordTimer::Step::None:
        break;
    case RecordTimer::Step::StartLate:
        emit startedLate(timer_.startTime());
        startRecording();
        break;
    case RecordTimer::Step::Start:
        startRecording();
        break;
    case RecordTimer::Step::Stop:
        session_.stop();
        break;
    }
    update(wasArmed);
}

void TimedRecording::startRecording()
{
    timer_.started(clock_());
    const TimerPlan& plan = timer_.plan();
    // At its time a recording started by hand meanwhile goes on, and the timer only watches
    // its stop time; one that starts now does what Record does.
    if (plan.start != TimerPlan::Start::Now && session_.state() != RecordingSession::State::Idle &&
        session_.state() != RecordingSession::State::Failed)
        return;
    session_.recordUntil(
        StopRule{plan.stopAfterSeconds, plan.stopAtBytes, plan.stopAfterSilenceSeconds});
}

// A recording that ended (Stop, its limit, a failure) ends the timer that started it.
void TimedRecording::sessionStateChanged()
{
    const RecordingSession::State state = session_.state();
    if (timer_.running() &&
        (state == RecordingSession::State::Idle || state == RecordingSession::State::Failed)) {
        timer_.ended();
        update(true);
    }
}

void TimedRecording::update(bool wasArmed)
{
    emit labelChanged(timer_.label());
    if (armed() && !everySecond_->isActive())
        everySecond_->start();
    else if (!armed())
        everySecond_->stop();
    // The start is less than two ticks away: it is met to the millisecond, not the tick.
    const qint64 untilStart = timer_.waiting() ? clock_().msecsTo(timer_.startTime()) : -1;
    if (untilStart >= 0 && untilStart < 2000)
        atStart_->start(int(untilStart));
    else
        atStart_->stop();
    if (armed() != wasArmed)
        emit armedChanged(armed());
}
