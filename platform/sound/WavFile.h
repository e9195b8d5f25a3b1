#pragma once

#include "platform/sound/WavFormatError.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Where the parts of a WAV file lie and what its samples are.
struct WavLayout {
    quint16 formatTag = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 bitsPerSample = 0;
    quint16 blockAlign = 0;
    qint64 dataOffset = 0; // first sample byte; the data size field is the 4 bytes before it
    quint32 dataSize = 0;

    qint64 dataEnd() const { return dataOffset + dataSize; }
    // 8-bit unsigned or 16-bit signed PCM, mono or stereo: what the recorder writes.
    bool isRecordable() const;
};

inline constexpr qsizetype WavHeadBytes = 64 * 1024;

// Reads the header of a WAV file from its first bytes (up to WavHeadBytes of them) and the
// file's total size. Throws EWavFormatError for anything that is not a sane WAV file:
// wrong ids, a format chunk that is too short or inconsistent, no channels, absurd rates,
// chunks or data running past the end of the file.
WavLayout parseWavHeader(QByteArrayView head, qint64 fileSize);

// Reads the header of the named file; throws EWavFormatError when it cannot be read or parsed,
// and when it is not a regular file (a symbolic link is not followed; a FIFO or device is
// refused without waiting on it, see openRegularFile).
WavLayout readWavHeader(const QString& fileName);
// The same from an open regular file, read from its start whatever its offset.
WavLayout readWavHeader(int fd);
