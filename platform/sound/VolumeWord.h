#pragma once

#include <QtGlobal>

// The 32-bit output volume word: low 16 bits the left channel, high 16 bits the right, each
// an unsigned level where 0 is silence and 0xFFFF full volume.
struct StereoLevels {
    quint16 left = 0;
    quint16 right = 0;

    friend bool operator==(const StereoLevels&, const StereoLevels&) = default;
};

constexpr StereoLevels stereoLevelsOfWord(quint32 word)
{
    return {quint16(word & 0xFFFFu), quint16(word >> 16)};
}

constexpr quint32 volumeWordOf(StereoLevels levels)
{
    return quint32(levels.left) | (quint32(levels.right) << 16);
}
