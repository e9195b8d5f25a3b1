/*
 * Builds and reads WAV byte arrays in the program's 44-byte header layout. presetHeader starts
 * from wavHeader and patches its two size fields. readWav reads the fields back from fixed
 * offsets, and waitForSound polls readWav while the program is still writing the file.
 */
#include "tests/harness/WavTestFiles.h"

#include "recording/WavHeader.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QtEndian>

QByteArray presetHeader(quint16 channels, quint16 bits, quint32 rate, quint32 dataSize)
{
    const auto header = wavHeader(channels, bits, qint32(rate));
    QByteArray bytes(header.data(), qsizetype(header.size()));
    // The RIFF size at 4 is 36 + dataSize and the data size at 40 is dataSize, so dataSize 1000
    // gives 1036 and 1000. dataSize filler bytes follow the header.
    put32(bytes, 4, 36 + dataSize);
    put32(bytes, 40, dataSize);
    return bytes + QByteArray(dataSize, '\x10');
}

QByteArray pcmWav(quint16 channels, quint32 rate, const QByteArray& pcm)
{
    // left(44) drops the filler, which pcm then replaces.
    return presetHeader(channels, 16, rate, quint32(pcm.size())).left(44) + pcm;
}

void put16(QByteArray& bytes, int at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}
void put32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}
quint32 get32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

WavContent readWav(const QString& path)
{
    const QByteArray bytes = readFile(path);
    WavContent wav;
    // A file shorter than a header, or without the data chunk at offset 36, gives valid false and
    // zero fields.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(36, 4) != "data")
        return wav;
    wav.channels = qFromLittleEndian<quint16>(bytes.constData() + 22);
    wav.rate = get32(bytes, 24);
    wav.bits = qFromLittleEndian<quint16>(bytes.constData() + 34);
    const quint32 dataSize = get32(bytes, 40);
    // valid is false while the header's sizes lag the bytes written. data is still taken up to
    // dataSize, or to the end of the file if that comes first.
    wav.valid = get32(bytes, 4) == 36 + dataSize && bytes.size() == 44 + qsizetype(dataSize);
    wav.data = bytes.mid(44, dataSize);
    return wav;
}

WavContent waitForSound(const QString& path, int timeoutMs, double seconds)
{
    const QDeadlineTimer deadline(timeoutMs);
    WavContent wav = readWav(path);
    while (wav.seconds() < seconds && !deadline.hasExpired()) {
        // qWait keeps the event loop running between reads.
        QTest::qWait(20);
        wav = readWav(path);
    }
    return wav;
}
