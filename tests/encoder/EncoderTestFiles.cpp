/*
 * Makes and reads sound files for encoder tests. toneWav builds a WAV in memory from a sine tone,
 * decodeSound reads any file back through SoundFileReader into one sample list per channel, and
 * folderEntries lists what a folder holds.
 */
#include "tests/encoder/EncoderTestFiles.h"
#include "platform/sound/SoundFileReader.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QDir>

#include <cmath>

double channelHertz(double hertz, int channel)
{
    // Each channel gets its own pitch: at 440 Hz, channel 0 is 440 Hz and channel 1 is 660 Hz.
    return hertz * (1 + 0.5 * channel);
}

QByteArray toneWav(const WavShape& shape, double seconds, double hertz)
{
    // Rounded to whole frames: 0.5 s at 44100 Hz gives 22050 frames.
    const qint64 frames = std::llround(seconds * shape.rate);
    QByteArray samples;
    for (qint64 n = 0; n < frames; ++n) {
        for (int c = 0; c < shape.channels; ++c) {
            const double value =
                0.5 * std::sin(2 * M_PI * channelHertz(hertz, c) * double(n) / shape.rate);
            if (shape.bits == 8) {
                // 8-bit samples are unsigned around 128; half amplitude keeps them near 64 to 192.
                samples.append(char(quint8(128 + std::lround(127 * value))));
            } else {
                const qint16 v = qint16(std::lround(32767 * value));
                // 16-bit samples are written little-endian, low byte first.
                samples.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
            }
        }
    }
    QByteArray wav =
        presetHeader(quint16(shape.channels), quint16(shape.bits), quint32(shape.rate), 0);
    // Fills in the RIFF size and the data size, which presetHeader was given as 0.
    put32(wav, 4, quint32(36 + samples.size()));
    put32(wav, 40, quint32(samples.size()));
    return wav + samples;
}

Decoded decodeSound(const QString& path)
{
    Decoded decoded;
    const std::unique_ptr<SoundFileReader> reader = SoundFileReader::open(path, &decoded.error);
    if (!reader)
        return decoded;
    decoded.rate = reader->sampleRate();
    decoded.channels = reader->channelCount();
    const QByteArray pcm = reader->readAll();
    // Counts frames as 16-bit samples per channel, matching the 16 passed to channelSamples.
    decoded.frames = pcm.size() / (2 * decoded.channels);
    for (int c = 0; c < decoded.channels; ++c)
        decoded.samples << channelSamples(pcm, decoded.channels, 16, c);
    return decoded;
}

QStringList folderEntries(const QString& folder)
{
    // Directories and hidden entries are included, . and .. are left out, sorted by name.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
