#pragma once

#include "tests/harness/PulseServer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Feeds the counter (see wideCounter) into a pipe source's FIFO from a thread of
// its own at a chosen pace: a multiple of real time, or as fast as the server takes it.
// Unlike the tests' PcmFeeder it counts what it has written in steps of a millisecond of
// sound, so the frame fed at a given moment is known closely.
class CounterFeeder
{
public:
    static constexpr double AsFastAsTaken = 0;
    static constexpr qint64 Endless = -1;

    CounterFeeder(const QString& fifoPath, PcmFormat format);
    ~CounterFeeder(); // stops after the block being written

    // What is fed instead of the counter: frames `first` on of a signal of the feeder's format.
    // Set between feeds.
    using Signal = std::function<QByteArray(qint64 first, int frames)>;
    void setSignal(Signal signal) { signal_ = std::move(signal); }

    // Starts feeding `frames` more frames at `speed` times real time. One feed at a time.
    void feed(qint64 frames, double speed);
    // When the latest feed wrote its first block (steady clock, the system's monotonic clock).
    std::chrono::steady_clock::time_point feedStarted() const { return feedStarted_; }
    bool busy() const { return busy_; }
    bool failed() const { return failed_; }
    qint64 framesFed() const { return framesFed_; }
    const PcmFormat& format() const { return format_; }

private:
    void run(qint64 frames, double speed);

    QString fifoPath_;
    PcmFormat format_;
    int fd_ = -1;
    std::atomic<bool> quit_{false};
    std::atomic<bool> busy_{false};
    std::atomic<bool> failed_{false};
    std::atomic<qint64> framesFed_{0};
    Signal signal_;
    std::atomic<std::chrono::steady_clock::time_point> feedStarted_{};
    std::thread thread_;
};
