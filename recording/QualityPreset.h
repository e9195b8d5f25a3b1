#pragma once

#include <QtGlobal>

#include <array>

// A recording quality offered in the window: the number it is stored under, the format of the
// files it records, and the object name of the window's radio button that chooses it.
struct QualityPreset {
    int code;
    quint16 channels;
    quint16 bitsPerSample;
    quint32 sampleRate;
    const char* button;
};

// Every quality, in the order the window offers them.
inline constexpr std::array<QualityPreset, 3> QualityPresets{{
    {1, 2, 16, 44100, "sRBHigh"},
    {2, 1, 16, 22050, "sRBMid"},
    {3, 1, 8, 11025, "sRBLow"},
}};

inline constexpr const QualityPreset& HighQuality = QualityPresets[0];
inline constexpr const QualityPreset& MidQuality = QualityPresets[1];
inline constexpr const QualityPreset& LowQuality = QualityPresets[2];

// The quality stored under code; nullptr for a code no quality has.
constexpr const QualityPreset* qualityByCode(int code)
{
    for (const QualityPreset& preset : QualityPresets)
        if (preset.code == code)
            return &preset;
    return nullptr;
}
