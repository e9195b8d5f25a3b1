/*
 * Mixes interleaved 8-bit unsigned or 16-bit signed PCM down to one channel by taking the mean of
 * each frame's channels. A frame cut between two blocks waits in partial_ and is finished with the
 * next call; one channel is copied through unchanged.
 */
#include "platform/sound/ChannelDownmix.h"

#include <algorithm>

// Channels are clamped to at least 1, so frameBytes is never zero; any bit depth other than 8 is
// read as 16-bit.
ChannelDownmix::ChannelDownmix(int channels, int bitsPerSample)
    : channels_(std::max(1, channels)), sampleBytes_(bitsPerSample == 8 ? 1 : 2)
{
}

void ChannelDownmix::append(const char* data, qsizetype bytes, QByteArray& out)
{
    if (channels_ == 1) {
        out.append(data, bytes);
        return;
    }
    const qsizetype frameBytes = qsizetype(channels_) * sampleBytes_;
    if (!partial_.isEmpty()) {
        // A held partial frame is completed first. For example, 16-bit stereo has 4-byte frames:
        // with 1 byte held, 3 bytes are taken; a shorter block only adds to partial_.
        const qsizetype missing = std::min(bytes, frameBytes - partial_.size());
        partial_.append(data, missing);
        data += missing;
        bytes -= missing;
        if (partial_.size() < frameBytes)
            return;
        mixFrames(reinterpret_cast<const uchar*>(partial_.constData()), 1, out);
        partial_.clear();
    }
    const qsizetype frames = bytes / frameBytes;
    mixFrames(reinterpret_cast<const uchar*>(data), frames, out);
    // The bytes after the last whole frame, fewer than frameBytes, wait for the next block.
    partial_.append(data + frames * frameBytes, bytes - frames * frameBytes);
}

void ChannelDownmix::appendSilence(qsizetype bytes, QByteArray& out)
{
    // The byte pattern of silence is 0x80 for unsigned 8-bit and 0 for 16-bit; it goes through
    // append so that a held partial frame stays aligned.
    const QByteArray silence(bytes, sampleBytes_ == 1 ? char(0x80) : char(0));
    append(silence.constData(), silence.size(), out);
}

void ChannelDownmix::mixFrames(const uchar* in, qsizetype frames, QByteArray& out) const
{
    const qsizetype at = out.size();
    out.resize(at + frames * sampleBytes_);
    auto* o = reinterpret_cast<uchar*>(out.data()) + at;
    const int n = channels_;
    for (qsizetype f = 0; f < frames; ++f) {
        int sum = 0;
        for (int c = 0; c < n; ++c, in += sampleBytes_)
            sum += sampleBytes_ == 1 ? int(in[0]) - 128 : int(qint16(quint16(in[0] | in[1] << 8)));
        // Rounded half away from zero, so that the mean of a sound and its negation agree.
        const int mean = sum >= 0 ? (2 * sum + n) / (2 * n) : -((-2 * sum + n) / (2 * n));
        if (sampleBytes_ == 1) {
            *o++ = uchar(mean + 128);
        } else {
            *o++ = uchar(mean & 0xFF);
            *o++ = uchar((mean >> 8) & 0xFF);
        }
    }
}
