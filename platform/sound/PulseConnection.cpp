/*
 * Runs a libpulse threaded loop and context for one connection and bounds every wait by a single
 * deadline timer. begin creates the loop and context, starts the loop's thread, then under the
 * lock installs the state callback, arms the timer and asks to connect. connect then waits for
 * READY, while connectInBackground leaves the answer to settle, which the state and timer
 * callbacks call. Callbacks run on the loop's thread and call wake, so that wait, sleeping in
 * pa_threaded_mainloop_wait, checks its condition again.
 */
#include "platform/sound/PulseConnection.h"

#include <pulse/pulseaudio.h>

namespace
{

QString noServer()
{
    return QStringLiteral("no sound server: ");
}

pa_usec_t microseconds(std::chrono::milliseconds limit)
{
    // A negative limit counts as zero, so the deadline is now; 2000 ms gives 2000000 µs.
    return pa_usec_t(std::max<std::chrono::milliseconds::rep>(limit.count(), 0)) * PA_USEC_PER_MSEC;
}

} // namespace

PulseConnection::Lock::Lock(const PulseConnection& connection) : loop_(connection.loop_)
{
    if (loop_)
        pa_threaded_mainloop_lock(loop_);
}

PulseConnection::Lock::~Lock()
{
    if (loop_)
        pa_threaded_mainloop_unlock(loop_);
}

PulseConnection::~PulseConnection()
{
    // A connection whose begin never made a loop has nothing to release.
    if (!loop_)
        return;
    {
        Lock lock(*this);
        if (timeLimit_)
            pa_threaded_mainloop_get_api(loop_)->time_free(timeLimit_);
        if (context_) {
            // Cleared first so that disconnecting calls no state callback on an object being
            // destroyed.
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
    }
    // Stopping runs with the lock released, so the loop's thread can finish.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

QString PulseConnection::begin(std::chrono::milliseconds limit)
{
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return QStringLiteral("cannot start the sound server connection");
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Sonvelle");
    if (!context_ || pa_threaded_mainloop_start(loop_) < 0)
        return QStringLiteral("cannot start the sound server connection");
    Lock lock(*this);
    pa_context_set_state_callback(context_, &PulseConnection::onContextState, this);
    // Armed before connecting, so that a server that never answers still ends the wait.
    setTimeLimit(limit);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return noServer() + lastError();
    return {};
}

QString PulseConnection::connect(std::chrono::milliseconds limit)
{
    if (const QString error = begin(limit); !error.isEmpty())
        return error;
    Lock lock(*this);
    if (!wait([this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; }))
        return timedOut_ ? failure() : noServer() + lastError();
    return {};
}

void PulseConnection::connectInBackground(std::chrono::milliseconds limit, Settled settled)
{
    settled_ = std::move(settled); // the loop does not run yet: nothing else looks at it
    const QString error = begin(limit);
    if (!error.isEmpty()) {
        Lock lock(*this);
        // No callback will ever come, so settle runs here on the caller's thread.
        settle(error);
    }
}

void PulseConnection::settle(const QString& error)
{
    // An empty settled_ makes every later call do nothing, so the callback runs once even when
    // both the state and the timer fire.
    if (!settled_)
        return;
    if (timeLimit_) // no wake-up for nothing
        pa_context_rttime_restart(context_, timeLimit_, PA_USEC_INVALID);
    // exchange clears settled_ before the call, so a settle reached from inside the callback does
    // nothing.
    std::exchange(settled_, nullptr)(error);
}

void PulseConnection::setTimeLimit(std::chrono::milliseconds limit)
{
    timedOut_ = false;
    const pa_usec_t when = pa_rtclock_now() + microseconds(limit);
    // Each call replaces the deadline; the one timer is reused once made.
    if (timeLimit_)
        pa_context_rttime_restart(context_, timeLimit_, when);
    else
        timeLimit_ = pa_context_rttime_new(context_, when, &PulseConnection::onTimeLimit, this);
}

bool PulseConnection::wait(const std::function<bool()>& done)
{
    for (;;) {
        if (done())
            return true;
        // Checked after done(), so a condition already met wins over a broken context or a passed
        // deadline.
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) || timedOut_)
            return false;
        // Releases the lock while it sleeps; wake() signals it.
        pa_threaded_mainloop_wait(loop_);
    }
}

bool PulseConnection::finish(pa_operation* operation)
{
    if (!operation)
        return false;
    pa_operation_set_state_callback(
        operation, [](pa_operation*, void* self) { static_cast<PulseConnection*>(self)->wake(); },
        this);
    if (!wait([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }))
        pa_operation_cancel(operation);
    // Read before the unref, while the operation is still held.
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_set_state_callback(operation, nullptr, nullptr);
    pa_operation_unref(operation);
    return done;
}

QString PulseConnection::failure() const
{
    if (timedOut_)
        return QStringLiteral("the sound server does not answer");
    return QStringLiteral("the sound server went away: ") + lastError();
}

QString PulseConnection::lastError() const
{
    return QString::fromUtf8(pa_strerror(pa_context_errno(context_)));
}

void PulseConnection::wake() const
{
    pa_threaded_mainloop_signal(loop_, 0);
}

void PulseConnection::disconnect()
{
    // Both callbacks are cleared first, so the state change that disconnecting causes reaches
    // neither.
    settled_ = nullptr;
    broken_ = nullptr;
    if (context_)
        pa_context_disconnect(context_);
}

void PulseConnection::onContextState(pa_context* context, void* self)
{
    auto* me = static_cast<PulseConnection*>(self);
    me->wake();
    const pa_context_state_t state = pa_context_get_state(context);
    // READY settles with success; good states on the way there wait on; a failed or ended state
    // goes to settled_ while a connect is pending, else once to broken_.
    if (state == PA_CONTEXT_READY)
        me->settle({});
    else if (PA_CONTEXT_IS_GOOD(state))
        return;
    else if (me->settled_)
        me->settle(noServer() + me->lastError());
    else if (me->broken_)
        std::exchange(me->broken_, nullptr)();
}

void PulseConnection::onTimeLimit(pa_mainloop_api*, pa_time_event*, const timeval*, void* self)
{
    auto* me = static_cast<PulseConnection*>(self);
    // Set before settle, so that failure() reports the time-out.
    me->timedOut_ = true;
    me->wake();
    me->settle(me->failure());
}
