#pragma once

#include "platform/sound/CaptureSink.h"
#include "platform/sound/LevelPeaks.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

// Hands the peaks found on a capture thread to the window. Peaks offered before the window
// takes them are merged, so none is lost and the window is told once, however many arrive.
class LevelMailbox
{
public:
    // Called on the offering thread when peaks wait and the window has not been told yet;
    // set before any capture offers.
    // Cleared (empty) before whatever it calls goes away.
    void setNotify(std::function<void()> notify);

    void offer(const LevelPeaks& peaks);
    // What has waited since the last take; no channels when nothing has.
    LevelPeaks take();

private:
    std::function<void()> notify_;
    std::mutex mutex_;
    LevelPeaks waiting_;
    bool told_ = false;
};

// The level meter's sink of a capture: finds the peaks of every block (see PeakScanner) and
// offers them to the window at most MaxRate times a second, and only when they differ from
// what it offered last (a silent input costs the window nothing).
class LevelSink : public CaptureSink
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr int MaxRate = 30;

    LevelSink(int channels, int bitsPerSample, std::shared_ptr<LevelMailbox> mailbox,
              Clock clock = std::chrono::steady_clock::now);

    bool write(const char* data, qsizetype bytes) override;
    bool sync() override { return true; }
    QString errorString() const override { return {}; }

private:
    PeakScanner scanner_;
    std::shared_ptr<LevelMailbox> mailbox_;
    Clock clock_;
    LevelPeaks pending_; // found since the last offer
    bool hasPending_ = false;
    LevelPeaks offered_;
    bool offeredAny_ = false;
    std::chrono::steady_clock::time_point lastOffer_{};
};
