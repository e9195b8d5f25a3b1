#pragma once

#include <QString>

#include <chrono>
#include <functional>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_operation;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

// A connection to the sound server named by the usual client configuration (PULSE_SERVER,
// client.conf), with libpulse's loop on a thread of its own. It never starts a server.
// Every wait ends at a deadline, so a missing, slow or stuck server (one that takes the
// connection and never answers) costs the caller at most the time limit it gives.
//
// Whatever touches the context or its streams holds the loop's lock (Lock); libpulse calls
// back on the loop's thread with the lock held, and a callback that changes what a wait looks
// at calls wake(). One connection per recording, playback or volume call: a server that has
// gone away and come back is found again by the next one.
class PulseConnection
{
public:
    PulseConnection() = default;
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Connects and waits until the server answers, for at most `limit`, which also becomes
    // the deadline of every later wait (see setTimeLimit). Empty once ready, else why not.
    [[nodiscard]] QString connect(std::chrono::milliseconds limit);
    // Starts connecting and returns at once. `settled` runs once, the lock held, on the loop's
    // thread (on the caller's when the connection cannot even start): with an empty text
    // when the server answered, or why it did not within `limit`.
    using Settled = std::function<void(const QString& error)>;
    void connectInBackground(std::chrono::milliseconds limit, Settled settled);
    // The lock held, once connected: `broken` runs on the loop's thread when the connection
    // breaks from now on (the server went away).
    void onBroken(std::function<void()> broken) { broken_ = std::move(broken); }
    pa_context* context() const { return context_; }

    // Holds the loop's lock for a scope; taken again by the same thread is fine.
    class Lock
    {
    public:
        explicit Lock(const PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* loop_;
    };

    // The lock held: a new deadline, `limit` from now.
    void setTimeLimit(std::chrono::milliseconds limit);
    // The lock held: waits until done() holds (true), or the connection breaks or the
    // deadline passes (false; failure() says which).
    [[nodiscard]] bool wait(const std::function<bool()>& done);
    // The lock held: waits for the operation to end and lets go of it. False when it did not
    // complete: it failed, was cancelled, the connection broke or the deadline passed.
    [[nodiscard]] bool finish(pa_operation* operation);
    // Why the last wait failed.
    QString failure() const;
    // The lock held: libpulse's text for the last error on this connection.
    QString lastError() const;
    // From a callback on the loop's thread: a wait looks again.
    void wake() const;
    // The lock held: ends the connection now. Its streams are gone already; no callback of an
    // operation under way runs after this.
    void disconnect();

private:
    [[nodiscard]] QString begin(std::chrono::milliseconds limit);
    void settle(const QString& error);
    static void onContextState(pa_context* context, void* self);
    static void onTimeLimit(pa_mainloop_api* api, pa_time_event* event, const timeval* when,
                            void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* timeLimit_ = nullptr;
    bool timedOut_ = false;
    Settled settled_;
    std::function<void()> broken_;
};
