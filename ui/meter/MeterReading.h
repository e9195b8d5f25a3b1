#pragma once

#include "platform/sound/LevelPeaks.h"

#include <array>
#include <chrono>
#include <optional>

// What the level meter shows, apart from any widget: the level of each channel, its peak-hold
// mark, which stays HoldTime at the loudest peak and then falls back to the level, and the
// clip and dropout lights, which stay lit until cleared (at the next Record).
class MeterReading
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto HoldTime = std::chrono::milliseconds(1500);
    // The scale of the bars: silence up to MinimumDb shows nothing, 0 dBFS the whole length.
    static constexpr double MinimumDb = -60.0;

    // Shows a stretch's peaks; true when anything shown changed.
    bool show(const LevelPeaks& peaks, Clock::time_point now);
    // Lets hold marks whose time is up fall back; true when one did.
    bool fallBack(Clock::time_point now);
    // When the next hold mark falls back; none when every mark sits at its level.
    std::optional<Clock::time_point> nextFall() const;
    // Levels and hold marks to nothing (paused, or not listening); the lights stay.
    bool zero();

    void setChannels(int channels);
    int channels() const { return channelCount_; }
    float level(int channel) const { return channels_[channel].level; }
    float hold(int channel) const { return channels_[channel].hold; }

    bool clipped() const { return clipped_; }
    bool droppedOut() const { return droppedOut_; }
    bool lightDropout();
    bool clearLights();

    // How much of a bar length shows a level (a share of full scale), on the dB scale.
    static int lengthFor(float level, int barLength);

private:
    struct Channel {
        float level = 0;
        float hold = 0;
        Clock::time_point holdSince{};
    };
    int channelCount_ = 1;
    std::array<Channel, LevelPeaks::MaxChannels> channels_{};
    bool clipped_ = false;
    bool droppedOut_ = false;
};
