/*
 * Turns recorded PCM bytes into numbers a test can assert on: samples of one channel scaled to ±1,
 * click onsets, the frequency of a tone, the power at one frequency, sound with its quiet ends cut
 * off, loudness counts, and checks of a 16-bit frame counter written into every channel. The
 * sample functions feed the analysis functions. counterRunMismatch builds on counterBreaks to give
 * the one message VERIFY_COUNTER_RUN reports. The only state kept between calls is inside a
 * ClickOnsets object, which must get its samples in order.
 */
#include "tests/harness/SoundChecks.h"

#include <QStringList>
#include <QtEndian>

#include <cmath>

QList<double> firstChannel(const QByteArray& data, int channels, int bits)
{
    return channelSamples(data, channels, bits, 0);
}

QList<double> channelSamples(const QByteArray& data, int channels, int bits, int channel)
{
    // With 2 channels of 16 bits a frame is 4 bytes, and channel 1 starts 2 bytes into each frame.
    // The loop condition keeps only whole frames, so a trailing partial frame is dropped.
    const int frameBytes = channels * bits / 8;
    QList<double> out;
    out.reserve(data.size() / frameBytes);
    const int offset = channel * bits / 8;
    for (qsizetype at = offset; at - offset + frameBytes <= data.size(); at += frameBytes) {
        // 8-bit samples are unsigned with 128 as zero, so 255 gives 0.9921875. 16-bit -32768 gives
        // exactly -1.0.
        if (bits == 8)
            out.append((quint8(data[at]) - 128) / 128.0);
        else
            out.append(qFromLittleEndian<qint16>(data.constData() + at) / 32768.0);
    }
    return out;
}

// quiet_ starts at quietSamples, so a loud first sample already counts as an onset. With
// quietSamples 3 and samples 0,0,0.5,0.5,0,0,0,0.5 the onsets are 2 and 7: sample 3 follows no
// quiet run, and a sample exactly at the threshold counts as quiet.
void ClickOnsets::add(double sample)
{
    if (std::abs(sample) <= threshold_) {
        ++quiet_;
    } else {
        if (quiet_ >= quietSamples_)
            onsets.append(at_);
        quiet_ = 0;
    }
    ++at_;
}

// A rise counts only after a sample below -band, so wobbles inside the band never count twice. The
// first rise marks the start, and each later one marks a full period. At 48000 Hz a 1 kHz tone
// rises every 48 samples, so 10 further rises over 480 samples give 10 × 48000 / 480 = 1000. Fewer
// than two rises give 0.
double toneFrequency(const QList<double>& samples, int rate)
{
    constexpr double band = 0.05;
    int rises = 0;
    qsizetype first = -1;
    qsizetype last = -1;
    bool below = false;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        if (samples[i] < -band) {
            below = true;
        } else if (below && samples[i] > band) {
            below = false;
            if (first < 0)
                first = i;
            else
                ++rises;
            last = i;
        }
    }
    return rises > 0 ? double(rises) * rate / double(last - first) : 0.0;
}

double powerAt(const QList<double>& samples, int rate, double hertz)
{
    // This is the Goertzel recurrence for the bin at hertz. Dividing the squared magnitude by N²
    // makes the result independent of length, so a sine of amplitude A at exactly that frequency
    // gives about A²/4.
    const double coefficient = 2 * std::cos(2 * M_PI * hertz / rate);
    double s1 = 0;
    double s2 = 0;
    for (double x : samples) {
        const double s = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return samples.isEmpty() ? 0 : power / double(samples.size() * samples.size());
}

QList<double> trimSilence(const QList<double>& samples, double floor)
{
    qsizetype begin = 0;
    qsizetype end = samples.size();
    // Both loops stop once begin meets end, so an all-quiet list gives an empty one. abs lets
    // negative peaks count as sound.
    while (begin < end && std::abs(samples[begin]) < floor)
        ++begin;
    while (end > begin && std::abs(samples[end - 1]) < floor)
        --end;
    return samples.mid(begin, end - begin);
}

int counterBreaks(const QByteArray& data, int channels)
{
    const int frameBytes = channels * 2;
    int breaks = 0;
    quint16 previous = 0;
    for (qsizetype at = 0; at + frameBytes <= data.size(); at += frameBytes) {
        // Only the first channel carries the counter. The other channels need only agree with it.
        const quint16 value = qFromLittleEndian<quint16>(data.constData() + at);
        // quint16(previous + 1) wraps from 65535 to 0, so the wrap is not a break. previous takes
        // the value actually read, so one gap counts as one break rather than breaking every frame
        // after it.
        bool ok = at == 0 || value == quint16(previous + 1);
        for (int c = 1; c < channels; ++c)
            ok = ok && qFromLittleEndian<quint16>(data.constData() + at + 2 * c) == value;
        breaks += ok ? 0 : 1;
        previous = value;
    }
    return breaks;
}

Loudness loudness(const QByteArray& data, int channels, double floor)
{
    // 0.05 gives 1638 after truncation. A sample must be strictly above this to count as loud.
    const int threshold = int(floor * 32768);
    Loudness result;
    for (qsizetype at = 0; at + channels * 2 <= data.size(); at += channels * 2) {
        if (std::abs(qFromLittleEndian<qint16>(data.constData() + at)) > threshold) {
            ++result.loud;
            // quietAtEnd restarts at each loud sample, so it ends as the count after the last loud
            // one, or as every frame when none is loud.
            result.quietAtEnd = 0;
        } else {
            ++result.quietAtEnd;
        }
    }
    return result;
}

// Every difference found is collected and joined with "; ", so an empty result means an exact
// match.
QString counterRunMismatch(const QByteArray& data, int channels, qint64 first, qint64 frames)
{
    const qint64 frameBytes = channels * 2;
    QStringList wrong;
    if (data.size() != frames * frameBytes)
        wrong << QStringLiteral("%1 bytes, not the %2 frames of %3 bytes expected")
                     .arg(data.size())
                     .arg(frames)
                     .arg(frameBytes);
    // For example, first 70000 expects 4464 in the first frame.
    const quint16 expected = quint16(first & 0xFFFF);
    if (data.size() >= 2 && qFromLittleEndian<quint16>(data.constData()) != expected)
        wrong << QStringLiteral("the first value is %1, not %2")
                     .arg(qFromLittleEndian<quint16>(data.constData()))
                     .arg(expected);
    if (const int breaks = counterBreaks(data, channels))
        wrong << QStringLiteral("%1 breaks in the counter").arg(breaks);
    return wrong.join(QStringLiteral("; "));
}
