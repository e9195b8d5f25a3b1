#pragma once

#include <QString>

// A recorded 16-bit sample counter read back from a WAV file in blocks, so an hour of
// sound needs no more memory than a few megabytes. The chunks are walked, so a header with
// more than the 44 bytes this program writes (parec's, through libsndfile) reads too.
struct CounterScan {
    bool found = false; // RIFF/WAVE with a data chunk
    qint64 fileBytes = 0;
    quint32 riffSize = 0; // what the header declares
    quint32 declaredBytes = 0;
    qint64 dataOffset = 0;
    qint64 frames = 0; // whole frames on disk after the data chunk's start
    int breaks = 0;    // see counterBreaks
    quint16 first = 0; // the counter's value in the first and the last frame on disk
    quint16 last = 0;

    // The header's sizes fit the file: RIFF size = data size + the header before the data,
    // and no more data declared than is there.
    bool sizesConsistent() const
    {
        return found && qint64(riffSize) == qint64(declaredBytes) + dataOffset - 8 &&
               dataOffset + qint64(declaredBytes) <= fileBytes;
    }
};

CounterScan scanCounter(const QString& path, int channels);

// The absolute frame number whose counter value is `value`, taking the one nearest `near`
// (the counter repeats every 65536 frames, about 1.5 s at 44100 Hz).
qint64 absoluteFrame(quint16 value, qint64 near);
