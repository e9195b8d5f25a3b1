/*
 * Measures each channel's loudest sample in 8- or 16-bit PCM. scan first completes a frame held
 * from the last block, passes whole frames to scanFrames and holds the remainder. scanFrames turns
 * each channel's minimum and maximum into a share of full scale, and merge combines two results.
 */
#include "platform/sound/LevelPeaks.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace
{
// The loudest and quietest sample of each channel over whole frames; min and max only, so the
// loop has no branch that depends on the sound.
template <typename Sample, typename Read>
void extremes(const uchar* data, qsizetype frames, int channels, Read read,
              std::array<int, LevelPeaks::MaxChannels>& low,
              std::array<int, LevelPeaks::MaxChannels>& high)
{
    for (qsizetype f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c, data += sizeof(Sample)) {
            const int value = read(data);
            low[c] = std::min(low[c], value);
            high[c] = std::max(high[c], value);
        }
    }
}
} // namespace

void LevelPeaks::merge(const LevelPeaks& other)
{
    // The result has the larger channel count; peaks are taken channel by channel and fullScale is
    // set if either had it.
    channels = std::max(channels, other.channels);
    for (int c = 0; c < MaxChannels; ++c)
        peak[c] = std::max(peak[c], other.peak[c]);
    fullScale = fullScale || other.fullScale;
}

PeakScanner::PeakScanner(int channels, int bitsPerSample)
    : channels_(std::clamp(channels, 1, LevelPeaks::MaxChannels)),
      sampleBytes_(bitsPerSample > 8 ? 2 : 1)
{
}

LevelPeaks PeakScanner::scan(const char* data, qsizetype bytes)
{
    LevelPeaks peaks;
    peaks.channels = channels_;
    const qsizetype frameBytes = channels_ * sampleBytes_;
    if (!partial_.isEmpty()) {
        const qsizetype take = std::min(bytes, frameBytes - partial_.size());
        partial_.append(data, take);
        data += take;
        bytes -= take;
        if (partial_.size() < frameBytes)
            return peaks;
        scanFrames(reinterpret_cast<const uchar*>(partial_.constData()), 1, peaks);
        partial_.clear();
    }
    const qsizetype frames = bytes / frameBytes;
    scanFrames(reinterpret_cast<const uchar*>(data), frames, peaks);
    partial_.append(data + frames * frameBytes, bytes - frames * frameBytes);
    return peaks;
}

void PeakScanner::scanFrames(const uchar* data, qsizetype frames, LevelPeaks& peaks) const
{
    // With no frames, low and high would stay at the int limits and give a false full-scale
    // reading.
    if (frames == 0)
        return;
    std::array<int, LevelPeaks::MaxChannels> low, high;
    low.fill(std::numeric_limits<int>::max());
    high.fill(std::numeric_limits<int>::min());
    // A sample's distance from silence as a share of full scale: 16-bit from 0, where -32768
    // and 32767 are both full scale; 8-bit from 128, where 0 and 255 are.
    int silence, lowest, highest;
    if (sampleBytes_ == 2) {
        extremes<qint16>(
            data, frames, channels_,
            [](const uchar* s) { return int(qFromLittleEndian<qint16>(s)); }, low, high);
        silence = 0;
        lowest = -32768;
        highest = 32767;
    } else {
        extremes<quint8>(
            data, frames, channels_, [](const uchar* s) { return int(*s); }, low, high);
        silence = 128;
        lowest = 0;
        highest = 255;
    }
    // full is 32768 for 16-bit and 128 for 8-bit. For example, a 16-bit channel with a maximum of
    // 16384 and a minimum of -100 gives 16384/32768 = 0.5.
    const float full = float(silence - lowest);
    for (int c = 0; c < channels_; ++c) {
        // A sample at the very limit counts as exactly 1: 32767 alone would give only 32767/32768,
        // and an 8-bit 0 reaches full scale as well.
        const bool atFullScale = low[c] == lowest || high[c] == highest;
        const int distance = std::max(high[c] - silence, silence - low[c]);
        const float peak = atFullScale ? 1.0f : float(distance) / full;
        peaks.peak[c] = std::max(peaks.peak[c], peak);
        peaks.fullScale = peaks.fullScale || atFullScale;
    }
}
