/*
 * Moves the peaks of captured audio from the capture thread to a notified reader. LevelSink scans
 * each written block and folds it into pending peaks. It offers them to the shared LevelMailbox no
 * more often than once every 1000/MaxRate ms, and only when they changed since the last offer. The
 * mailbox merges offers under its mutex and calls notify once, then stays quiet until take()
 * empties it and clears the told flag.
 */
#include "platform/sound/LevelSink.h"

void LevelMailbox::setNotify(std::function<void()> notify)
{
    std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
}

void LevelMailbox::offer(const LevelPeaks& peaks)
{
    // Told under the lock, so a notify being cleared is never called after.
    std::lock_guard lock(mutex_);
    waiting_.merge(peaks);
    if (told_)
        return;
    told_ = true;
    if (notify_)
        notify_();
}

LevelPeaks LevelMailbox::take()
{
    std::lock_guard lock(mutex_);
    const LevelPeaks peaks = waiting_;
    waiting_ = {};
    // Clearing told_ lets the next offer notify again.
    told_ = false;
    return peaks;
}

LevelSink::LevelSink(int channels, int bitsPerSample, std::shared_ptr<LevelMailbox> mailbox,
                     Clock clock)
    : scanner_(channels, bitsPerSample), mailbox_(std::move(mailbox)), clock_(std::move(clock))
{
}

bool LevelSink::write(const char* data, qsizetype bytes)
{
    const LevelPeaks peaks = scanner_.scan(data, bytes);
    if (hasPending_)
        pending_.merge(peaks);
    else
        pending_ = peaks;
    hasPending_ = true;
    const auto now = clock_();
    // With MaxRate 30 the gap is 1000/30 = 33 ms in integer division, so a block arriving 20 ms
    // after the last offer only adds to pending_.
    if (offeredAny_ && now - lastOffer_ < std::chrono::milliseconds(1000 / MaxRate))
        return true; // goes with the next block
    // Peaks equal to the last offer are not offered, yet pending_ is still cleared below, so the
    // next interval starts afresh.
    if (!offeredAny_ || !(pending_ == offered_)) {
        mailbox_->offer(pending_);
        offered_ = pending_;
        offeredAny_ = true;
        lastOffer_ = now;
    }
    hasPending_ = false;
    return true;
}
