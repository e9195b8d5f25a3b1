/*
 * Keeps each channel's level and peak-hold mark and the two latched lights, apart from any widget.
 * Each mutator reports whether anything visible changed, so the caller can skip repaints. show
 * applies a batch of peaks and also lets due hold marks fall. nextFall tells the caller when
 * fallBack is next needed.
 */
#include "ui/meter/MeterReading.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool MeterReading::show(const LevelPeaks& peaks, Clock::time_point now)
{
    bool changed = false;
    // Peaks with zero channels leave the count as it is; otherwise the reading follows the peaks'
    // channel count.
    if (peaks.channels > 0 && peaks.channels != channelCount_) {
        setChannels(peaks.channels);
        changed = true;
    }
    for (int c = 0; c < channelCount_; ++c) {
        Channel& ch = channels_[c];
        const float peak = peaks.peak[c];
        changed = changed || ch.level != peak;
        ch.level = peak;
        // A peak equal to the hold restarts its hold time without counting as a change.
        if (peak >= ch.hold) {
            changed = changed || ch.hold != peak;
            ch.hold = peak;
            ch.holdSince = now;
        }
    }
    if (peaks.fullScale && !clipped_) {
        clipped_ = true;
        changed = true;
    }
    // fallBack is written first so that a true changed cannot short-circuit it.
    return fallBack(now) || changed;
}

bool MeterReading::fallBack(Clock::time_point now)
{
    bool fell = false;
    for (int c = 0; c < channelCount_; ++c) {
        Channel& ch = channels_[c];
        if (ch.hold > ch.level && now - ch.holdSince >= HoldTime) {
            ch.hold = ch.level;
            ch.holdSince = now;
            fell = true;
        }
    }
    return fell;
}

std::optional<MeterReading::Clock::time_point> MeterReading::nextFall() const
{
    std::optional<Clock::time_point> next;
    for (int c = 0; c < channelCount_; ++c) {
        const Channel& ch = channels_[c];
        if (ch.hold > ch.level && (!next || ch.holdSince + HoldTime < *next))
            next = ch.holdSince + HoldTime;
    }
    return next;
}

bool MeterReading::zero()
{
    bool changed = false;
    for (Channel& ch : channels_) {
        changed = changed || ch.level != 0 || ch.hold != 0;
        ch = {};
    }
    return changed;
}

void MeterReading::setChannels(int channels)
{
    channelCount_ = std::clamp(channels, 1, LevelPeaks::MaxChannels);
}

bool MeterReading::lightDropout()
{
    // exchange returns the old value, so only the first call after a clear reports a change.
    return !std::exchange(droppedOut_, true);
}

bool MeterReading::clearLights()
{
    const bool changed = clipped_ || droppedOut_;
    clipped_ = droppedOut_ = false;
    return changed;
}

int MeterReading::lengthFor(float level, int barLength)
{
    if (level <= 0)
        return 0;
    const double db = 20.0 * std::log10(std::min(level, 1.0f));
    // Example: level 0.1 is −20 dB, giving a share of (−20 + 60)/60 ≈ 0.667, so a 300-pixel bar
    // shows 200 pixels.
    const double share = std::clamp((db - MinimumDb) / -MinimumDb, 0.0, 1.0);
    return int(std::lround(share * barLength));
}
