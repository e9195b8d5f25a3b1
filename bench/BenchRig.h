#pragma once

#include "bench/CounterFeeder.h"
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/XServer.h"

#include <memory>

// A private sound server whose default input is fed with the sample counter, and copies of
// the real program set to record in the High preset (2 channels, 16 bit, 44100 Hz) on a
// private X display.
class BenchRig
{
public:
    explicit BenchRig(const XServer& x);
    ~BenchRig();  // the server goes first, so a feeder waiting on a full FIFO ends too
    void start(); // the sound server and its feeder; throws BenchFailure

    PulseServer& pulse() { return *pulse_; }
    CounterFeeder& feeder() { return *feeder_; }
    PcmFormat format() const { return pulse_->sourceFormat(); }
    double milliseconds(qint64 frames) const { return 1000.0 * double(frames) / format().rate; }

    // A copy of the program with High quality stored in its private home, not started yet.
    std::unique_ptr<AppUnderTest> newApp() const;
    // The same, started with its window mapped; throws BenchFailure when it does not start.
    std::unique_ptr<AppUnderTest> startedApp() const;

    // Record streams on the server that are running (not corked), besides the harness's
    // own reader that keeps the source live.
    int runningCaptures() const;
    bool waitForCaptures(int count, int timeoutMs = 20000) const;

    // Sends a key combination through XTEST. The key event happens between the moment
    // xdotool starts and the moment it exits: the frames fed by then.
    struct KeyMoment {
        qint64 atSpawn = -1;
        qint64 atExit = -1; // -1 when xdotool failed
    };
    KeyMoment key(const QString& combination) const;
    // Presses Ctrl+R and waits until `captures` record streams run (the program's and any
    // other recorder's started before); throws BenchFailure when they do not.
    void startRecording(int captures = 1) const;

private:
    const XServer& x_;
    std::unique_ptr<PulseServer> pulse_;
    std::unique_ptr<CounterFeeder> feeder_;
};

// The file the program names its n-th recording with the default base.
QString recordingPath(const AppUnderTest& app, int n);
QString savedCaption(int n); // the caption after the n-th recording was saved
