/*
 * Turns split and stop rules into a byte or frame limit for a quality. Each rule has two measures,
 * and the smaller nonzero one wins.
 */
#include "recording/RecordingRules.h"

#include "recording/WavHeader.h"

#include <algorithm>
#include <limits>

namespace
{
qint64 frameBytes(const QualityPreset& quality)
{
    return qint64(quality.channels) * quality.bitsPerSample / 8;
}

// The smaller of two limits, where 0 is none.
qint64 lower(qint64 a, qint64 b)
{
    if (a <= 0)
        return b;
    if (b <= 0)
        return a;
    return std::min(a, b);
}
} // namespace

quint32 SplitRule::dataLimit(const QualityPreset& quality) const
{
    const qint64 byTime =
        minutes > 0 ? qint64(minutes) * 60 * quality.sampleRate * frameBytes(quality) : 0;
    const qint64 bySize =
        megabytes > 0 ? std::max<qint64>(qint64(megabytes) * 1024 * 1024 - WavHeaderSize, 1) : 0;
    const qint64 limit = lower(byTime, bySize);
    // The result must fit 32 bits. For example, 60 minutes at high quality is 60·60·44100·4 =
    // 635040000 bytes.
    return quint32(std::min<qint64>(limit, std::numeric_limits<quint32>::max()));
}

qint64 StopRule::frameLimit(const QualityPreset& quality) const
{
    const qint64 byTime = seconds > 0 ? seconds * quality.sampleRate : 0;
    const qint64 bySize =
        bytes > 0 ? std::max<qint64>((bytes - WavHeaderSize) / frameBytes(quality), 1) : 0;
    return lower(byTime, bySize);
}
