#pragma once

#include <QByteArray>
#include <QString>

// Byte-level builders and readers of WAV files for the tests.
QByteArray presetHeader(quint16 channels, quint16 bits, quint32 rate, quint32 dataSize = 0);
// A 16-bit PCM WAV holding `pcm`, interleaved signed little-endian samples.
QByteArray pcmWav(quint16 channels, quint32 rate, const QByteArray& pcm);
void put16(QByteArray& bytes, int at, quint16 value);
void put32(QByteArray& bytes, int at, quint32 value);
quint32 get32(const QByteArray& bytes, int at);

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// The header fields and samples of a 44-byte-header WAV as this program writes them.
struct WavContent {
    bool valid = false; // sizes agree with the file's length
    quint16 channels = 0;
    quint16 bits = 0;
    quint32 rate = 0;
    QByteArray data;
    int frames() const { return channels && bits ? int(data.size() / (channels * bits / 8)) : 0; }
    double seconds() const { return rate ? double(frames()) / rate : 0; }
};
WavContent readWav(const QString& path);

// Waits until the file's header says it holds at least `seconds` of sound, or timeoutMs
// has passed; what the file holds then.
WavContent waitForSound(const QString& path, int timeoutMs, double seconds);
