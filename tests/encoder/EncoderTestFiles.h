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

// A WAV of a steady tone at half scale, the same in every channel.
QByteArray toneWav(const WavShape& shape, double seconds, double hertz);

// A file decoded by libsndfile: its shape and the first channel's samples (±1).
struct Decoded {
    QString error; // empty when decoded
    int rate = 0;
    int channels = 0;
    qint64 frames = 0;
    QList<double> firstChannel;
    double seconds() const { return rate ? double(frames) / rate : 0; }
};
Decoded decodeSound(const QString& path);

// Every name in a folder, hidden ones included, sorted.
QStringList folderEntries(const QString& folder);
