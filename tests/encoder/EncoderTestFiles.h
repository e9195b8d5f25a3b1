#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The recorder's three qualities as WAV shapes.
struct WavShape {
    int channels;
    int bits; // 8 (unsigned) or 16
    int rate;
};

// A WAV of a steady tone at half scale in each channel: `hertz` in the first, a different
// one in each further channel (see channelHertz), so that a channel lost or swapped shows.
QByteArray toneWav(const WavShape& shape, double seconds, double hertz);
// The tone of `channel` in a toneWav of `hertz`.
double channelHertz(double hertz, int channel);

// A file decoded by libsndfile: its shape and each channel's samples (±1).
struct Decoded {
    QString error; // empty when decoded
    int rate = 0;
    int channels = 0;
    qint64 frames = 0;
    QList<QList<double>> samples; // by channel
    double seconds() const { return rate ? double(frames) / rate : 0; }
};
Decoded decodeSound(const QString& path);

// Every name in a folder, hidden ones included, sorted.
QStringList folderEntries(const QString& folder);
