#pragma once

#include <QtGlobal>

#include <algorithm>

// The volume slider's level 0..255 against the device volume word (low 16 bits left channel,
// high 16 bits right).

// The left channel's high byte; the right channel plays no part.
constexpr int sliderLevelOfVolumeWord(quint32 word)
{
    return int((word & 0xFFFFu) >> 8);
}

// Both channels at level × 256; levels outside 0..255 are clamped.
constexpr quint32 volumeWordOfSliderLevel(int level)
{
    const quint32 v = quint32(std::clamp(level, 0, 255));
    return (v << 8) | (v << 24);
}
