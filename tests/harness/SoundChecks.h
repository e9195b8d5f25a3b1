#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Samples of the first channel of interleaved PCM, centred on zero and scaled to ±1.
// bits is 8 (unsigned) or 16 (signed little-endian).
QList<double> firstChannel(const QByteArray& data, int channels, int bits);
// The same of channel `channel` (0 is the first).
QList<double> channelSamples(const QByteArray& data, int channels, int bits, int channel);

// Finds clicks in one channel as its samples come (scaled to ±1): the sample numbers where
// the sound rises past `threshold` after at least `quietSamples` quieter ones.
class ClickOnsets
{
public:
    explicit ClickOnsets(qint64 quietSamples, double threshold = 0.12)
        : quietSamples_(quietSamples), threshold_(threshold), quiet_(quietSamples)
    {
    }
    void add(double sample);
    QList<qint64> onsets;

private:
    qint64 quietSamples_;
    double threshold_;
    qint64 quiet_;
    qint64 at_ = 0;
};

// The frequency of a steady tone from its rising crossings through a small band around
// zero (robust against noise at the crossing); 0 when there is no tone.
double toneFrequency(const QList<double>& samples, int rate);

// The power of the signal at one frequency (Goertzel), per sample.
double powerAt(const QList<double>& samples, int rate, double hertz);

// The samples from the first to the last one louder than `floor`.
QList<double> trimSilence(const QList<double>& samples, double floor = 0.05);

// Of the first channel of 16-bit PCM: how many samples are louder than `floor`, and how
// many quiet ones follow the last loud one.
struct Loudness {
    int loud = 0;
    int quietAtEnd = 0;
};
Loudness loudness(const QByteArray& data, int channels, double floor = 0.05);

// For a recorded 16-bit sample counter: the number of frames that do not follow on from the
// frame before (a gap, a repeat, or channels that disagree). 0 for one unbroken run.
int counterBreaks(const QByteArray& data, int channels);

// Whether `data` is exactly `frames` frames of the sample counter from frame `first` on
// (frame n holds n mod 65536) in every channel, unbroken: empty when it is, otherwise what
// differs. Unlike counterBreaks alone it fails for missing sound and for a wrong start.
QString counterRunMismatch(const QByteArray& data, int channels, qint64 first, qint64 frames);

// In a Qt Test function: fails it, saying why, unless counterRunMismatch finds nothing.
#define VERIFY_COUNTER_RUN(data, channels, first, frames)                                          \
    do {                                                                                           \
        const QString mismatch_ = counterRunMismatch((data), (channels), (first), (frames));       \
        QVERIFY2(mismatch_.isEmpty(), qPrintable(mismatch_));                                      \
    } while (false)
