#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

// Small recordings the list tests make: PCM WAV files of a given length, dated as asked.
namespace RecordingsFixture
{
inline QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

// 8 kHz mono 8-bit: 8 bytes a millisecond.
inline QByteArray wavOf(int milliseconds)
{
    const quint32 data = quint32(milliseconds) * 8;
    return "RIFF" + le32(36 + data) + "WAVEfmt " + le32(16) + QByteArray("\x01\0\x01\0", 4) +
           le32(8000) + le32(8000) + QByteArray("\x01\0\x08\0", 4) + "data" + le32(data) +
           QByteArray(int(data), '\x80');
}

inline bool write(const QString& path, const QByteArray& bytes, const QDateTime& modified = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return !modified.isValid() || file.setFileTime(modified, QFileDevice::FileModificationTime);
}

inline QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace RecordingsFixture
