/*
 * Measures per-channel peak levels of interleaved little-endian PCM as fractions of full scale:
 * 16-bit samples when bitsPerSample exceeds 8, unsigned 8-bit otherwise. PeakScanner::scan may
 * receive data split at any byte; bytes after the last whole frame wait in partial_ and are
 * completed by the next call, so no frame is lost or scanned twice. LevelPeaks::merge combines two
 * results channel by channel.
 */
#include "platform/LevelPeaks.h"

#include <algorithm>

namespace
{
// A 16-bit sample's distance from silence; -32768 and 32767 both count as full scale.
constexpr int Full16 = 32768;
// An 8-bit sample's distance from its silence at 128; 0 and 255 both count as full scale.
constexpr int Full8 = 128;

int magnitude16(const uchar* sample)
{
    // Bytes 0x00 0x80 give 0x8000, which is -32768; both it and 32767 map to 32768, so either
    // extreme reads as a peak of exactly 1.0.
    const auto value = qint16(quint16(sample[0] | (sample[1] << 8)));
    return value == -32768 || value == 32767 ? Full16 : qAbs(int(value));
}

int magnitude8(const uchar* sample)
{
    // For example, 255 gives 128 rather than 127, and 128 gives 0.
    return *sample == 0 || *sample == 255 ? Full8 : qAbs(int(*sample) - 128);
}
} // namespace

void LevelPeaks::merge(const LevelPeaks& other)
{
    channels = std::max(channels, other.channels);
    for (int c = 0; c < MaxChannels; ++c)
        peak[c] = std::max(peak[c], other.peak[c]);
    fullScale = fullScale || other.fullScale;
}

// Channel counts outside 1..MaxChannels are clamped, so peak and loudest are never indexed past
// their ends.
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
    // With stereo 16-bit frames of 4 bytes, one leftover byte plus a 10-byte call takes 3 bytes to
    // finish that frame, scans 1 more frame from the remaining 7 bytes, and keeps the last 3
    // bytes.
    if (!partial_.isEmpty()) {
        const qsizetype take = std::min(bytes, frameBytes - partial_.size());
        partial_.append(data, take);
        data += take;
        bytes -= take;
        // The frame is still incomplete: its bytes wait, and this call returns all-zero peaks.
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
    const bool wide = sampleBytes_ == 2;
    const int full = wide ? Full16 : Full8;
    // Levels start at 0 on each call and only rise, so a call with no whole frame leaves every
    // peak at 0.
    std::array<int, LevelPeaks::MaxChannels> loudest{};
    for (qsizetype f = 0; f < frames; ++f) {
        for (int c = 0; c < channels_; ++c, data += sampleBytes_) {
            const int m = wide ? magnitude16(data) : magnitude8(data);
            loudest[c] = std::max(loudest[c], m);
        }
    }
    for (int c = 0; c < channels_; ++c) {
        peaks.peak[c] = std::max(peaks.peak[c], float(loudest[c]) / float(full));
        // fullScale is set only when some sample reached a clipping value, such as 32767 or 255.
        peaks.fullScale = peaks.fullScale || loudest[c] == full;
    }
}
