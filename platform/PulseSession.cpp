/*
 * Runs a private libpulse main loop on the caller's thread, so connecting and each operation can
 * be waited for synchronously. connect and finish both go through runUntil. runUntil turns the
 * loop until a condition holds, the context fails or terminates, or the single deadline fixed at
 * construction passes, so the budget covers all waits together.
 */
#include "platform/PulseSession.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

namespace
{

bool broken(pa_context* context)
{
    const pa_context_state_t state = pa_context_get_state(context);
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

} // namespace

PulseSession::PulseSession(std::chrono::milliseconds budget)
    : deadline_(std::chrono::steady_clock::now() + budget), loop_(pa_mainloop_new())
{
    if (loop_)
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "Sonvelle");
}

PulseSession::~PulseSession()
{
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_)
        pa_mainloop_free(loop_);
}

bool PulseSession::connect()
{
    if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    return runUntil([this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; });
}

bool PulseSession::finish(pa_operation* operation)
{
    if (!operation)
        return false;
    const bool ended =
        runUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
    // An operation still running at the deadline is cancelled before it is released; its state is
    // then not DONE, so false is returned.
    if (!ended)
        pa_operation_cancel(operation);
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

bool PulseSession::runUntil(const std::function<bool()>& done)
{
    using namespace std::chrono;
    while (!done()) {
        if (broken(context_))
            return false;
        // The poll timeout is the remaining time in microseconds, e.g. 250 ms left gives 250000.
        const auto left = duration_cast<microseconds>(deadline_ - steady_clock::now());
        if (left.count() <= 0)
            return false;
        if (pa_mainloop_prepare(loop_, int(left.count())) < 0 || pa_mainloop_poll(loop_) < 0 ||
            pa_mainloop_dispatch(loop_) < 0)
            return false;
    }
    return true;
}
