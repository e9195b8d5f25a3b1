#pragma once

#include <chrono>
#include <functional>

struct pa_context;
struct pa_mainloop;
struct pa_operation;

// A short-lived, synchronous connection to the sound server named by the usual client
// configuration (PULSE_SERVER, client.conf). It never starts a server. Every wait shares one
// deadline, so a missing, slow or stuck server costs the caller at most the time budget.
class PulseSession
{
public:
    explicit PulseSession(std::chrono::milliseconds budget);
    ~PulseSession();
    PulseSession(const PulseSession&) = delete;
    PulseSession& operator=(const PulseSession&) = delete;

    // True once the connection is ready; false when it failed or the time ran out.
    bool connect();
    pa_context* context() const { return context_; }

    // Takes the operation and waits for it to end. False when it did not complete in time,
    // was cancelled or the connection broke.
    bool finish(pa_operation* operation);

private:
    bool runUntil(const std::function<bool()>& done);

    std::chrono::steady_clock::time_point deadline_;
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};
