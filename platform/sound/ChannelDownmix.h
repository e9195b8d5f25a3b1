#pragma once

#include <QByteArray>
#include <QtGlobal>

// Turns interleaved PCM captured in a source's own channel layout into one channel: each mono
// sample is the mean of the frame's channels, rounded to the nearest step. A server's own
// downmix may add gain (PipeWire adds 3 dB to a stereo source's mono mix, which clips loud
// sound); the mean keeps a mono recording at the level of its source on every server. 8-bit
// unsigned or 16-bit signed little-endian samples. Made for one channel it passes the sound
// unchanged (a recording in the source's own layout).
// A frame split between two blocks is completed by the next.
class ChannelDownmix
{
public:
    ChannelDownmix(int channels, int bitsPerSample);

    int channels() const { return channels_; }
    // Appends the mono frames of `bytes` bytes of captured sound to `out`.
    void append(const char* data, qsizetype bytes, QByteArray& out);
    // Appends silence standing for `bytes` bytes of captured sound (a hole in it).
    void appendSilence(qsizetype bytes, QByteArray& out);

private:
    void mixFrames(const uchar* in, qsizetype frames, QByteArray& out) const;

    int channels_;
    int sampleBytes_;
    QByteArray partial_; // the start of a frame that the next block completes
};
