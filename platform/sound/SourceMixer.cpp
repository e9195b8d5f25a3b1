/*
 * Mixes two streams. push turns each stream's bytes into floats: the first stream goes into a
 * FrameQueue, the second into the VariableResampler. Each mix first decides among filling a hole
 * in a stalled stream, lining the streams up after a realign, and feeding DriftControl a new
 * measurement. take then reads the second stream at the controller's ratio and sums it sample by
 * sample with the first. delivered_ counts since the last lineup and deliveredNow_ since the last
 * mix; steered restarts the frame counts and ages that the next measurement compares.
 */
#include "platform/sound/SourceMixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

SourceMixer::SourceMixer(const WavLayout& format)
    : format_(format), channels_(std::max(1, int(format.channels))), first_(channels_),
      second_(channels_)
{
}

void SourceMixer::push(Stream stream, const QByteArray& pcm, double age)
{
    // Only the newest packet's age is kept.
    age_[stream] = age;
    QByteArray& bytes = partial_[stream];
    bytes.append(pcm);
    const bool eightBit = format_.bitsPerSample == 8;
    const int sampleBytes = eightBit ? 1 : 2;
    // A trailing part of a frame stays in partial_: stereo 16-bit has 4 bytes per frame, so 10
    // bytes give 2 frames and keep 2 bytes.
    const qsizetype frames = bytes.size() / (sampleBytes * channels_);
    if (frames == 0)
        return;
    std::vector<float> samples(size_t(frames * channels_));
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
    for (float& sample : samples) {
        // 8-bit samples are unsigned around 128, so they are centred to -128…127; 16-bit samples
        // are assembled little-endian.
        sample = eightBit ? float(int(in[0]) - 128) : float(qint16(quint16(in[0] | in[1] << 8)));
        in += sampleBytes;
    }
    bytes.remove(0, frames * sampleBytes * channels_);
    if (stream == First)
        first_.append(samples.data(), frames);
    else
        second_.append(samples.data(), frames);
    sinceSteering_[stream] += frames;
    delivered_[stream] = deliveredNow_[stream] = true;
}

double SourceMixer::lead() const
{
    // For example, 4800 frames of the second waiting and none of the first at 48000 Hz give a lead
    // of 0.1 s.
    return (second_.buffered() - double(first_.frames())) / format_.sampleRate;
}

void SourceMixer::realign()
{
    control_.dropLast();
    aligning_ = true;
    // Both flags cleared, so mix waits until each stream has pushed again before lining them up.
    delivered_[First] = delivered_[Second] = false;
}

// Silence at the end of the stream behind, until neither runs ahead.
void SourceMixer::lineUp(double lead)
{
    // A positive lead means the second is ahead, so the first gets the silence: 0.2 s at 44100 Hz
    // is 8820 frames.
    const double frames = lead * format_.sampleRate;
    if (frames > 0)
        first_.appendSilence(qsizetype(std::lround(frames)));
    else
        second_.appendSilence(qsizetype(std::lround(-frames)));
}

QByteArray SourceMixer::mix()
{
    // Read before clearing, so both is true only when both streams pushed since the previous mix.
    const bool both = deliveredNow_[First] && deliveredNow_[Second];
    deliveredNow_[First] = deliveredNow_[Second] = false;
    if (std::abs(lead()) > HoleSeconds) { // one stream stalls: the other goes on over silence
        lineUp(lead());
        if (!aligning_)
            realign();
    } else if (aligning_ && delivered_[First] && delivered_[Second]) {
        // The ages are current only when both just delivered, so alignedLead is used only then.
        lineUp(both ? alignedLead() : lead());
        aligning_ = false;
        steered();
    } else if (!aligning_ && both) {
        // The frames each delivered over the same stretch of time: the first's count moved by
        // how much more its newest sound aged than the second's.
        const double rate = format_.sampleRate;
        // For example, 4800 frames of the first, with its newest sound aging 0.01 s more than the
        // second's at 48000 Hz, count as 4800 + 480 = 5280.
        const double paced =
            double(sinceSteering_[First]) +
            rate * ((age_[First] - steeredAge_[First]) - (age_[Second] - steeredAge_[Second]));
        control_.update(alignedLead(), double(sinceSteering_[First]) / rate, paced,
                        double(sinceSteering_[Second]));
        steered();
    }
    // Only as many frames as the first holds and as the second can give at the current ratio.
    return take(std::min(first_.frames(), second_.available(control_.ratio())));
}

void SourceMixer::steered()
{
    sinceSteering_[First] = sinceSteering_[Second] = 0;
    steeredAge_[First] = age_[First];
    steeredAge_[Second] = age_[Second];
}

QByteArray SourceMixer::flush()
{
    const double ratio = control_.ratio();
    // Enough frames to use up all of the second at the ratio, and never fewer than the first
    // holds.
    const auto frames = std::max(first_.frames(), qsizetype(std::ceil(second_.buffered() / ratio)));
    first_.appendSilence(frames - first_.frames());
    // The three extra frames cover the interpolation, which reads two frames past the read
    // position.
    second_.appendSilence(qsizetype(std::ceil(double(frames) * ratio - second_.buffered())) + 3);
    QByteArray out = take(frames);
    first_.clear();
    second_.clear();
    partial_[First].clear();
    partial_[Second].clear();
    // Whatever is pushed after a flush is lined up anew.
    realign();
    return out;
}

QByteArray SourceMixer::take(qsizetype frames)
{
    if (frames <= 0)
        return {};
    std::vector<float> resampled(size_t(frames * channels_));
    second_.read(resampled.data(), frames, control_.ratio());
    const bool eightBit = format_.bitsPerSample == 8;
    const long low = eightBit ? -128 : -32768;
    const long high = eightBit ? 127 : 32767;
    QByteArray out(frames * channels_ * (eightBit ? 1 : 2), Qt::Uninitialized);
    auto* o = reinterpret_cast<uchar*>(out.data());
    const float* a = first_.frame(0);
    for (qsizetype i = 0; i < frames * channels_; ++i) {
        // Saturates: in 16-bit, 30000 + 10000 gives 32767 rather than wrapping.
        const long sum = std::clamp(std::lround(a[i] + resampled[size_t(i)]), low, high);
        if (eightBit) {
            *o++ = uchar(sum + 128);
        } else {
            *o++ = uchar(sum & 0xFF);
            *o++ = uchar((sum >> 8) & 0xFF);
        }
    }
    // Dropped only after the loop, because `a` points into first_.
    first_.drop(frames);
    return out;
}
