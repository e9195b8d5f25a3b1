#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

// The loudest sample of each channel in a stretch of sound, as a share of full scale
// (0 silence, 1 the most a sample can hold), and whether any sample reached full scale.
struct LevelPeaks {
    static constexpr int MaxChannels = 2;

    int channels = 0;
    std::array<float, MaxChannels> peak{};
    bool fullScale = false;

    // Takes the louder of both, channel by channel.
    void merge(const LevelPeaks& other);
    bool operator==(const LevelPeaks&) const = default;
};

// Finds the peaks of captured sound in the recording's format: 8-bit unsigned or 16-bit
// signed little-endian PCM, mono or stereo. Blocks need not hold whole frames: the bytes of
// a frame cut between two blocks wait for the rest.
class PeakScanner
{
public:
    PeakScanner(int channels, int bitsPerSample);

    LevelPeaks scan(const char* data, qsizetype bytes);

private:
    void scanFrames(const uchar* data, qsizetype frames, LevelPeaks& peaks) const;

    int channels_;
    int sampleBytes_;
    QByteArray partial_;
};
