#include "bench/CounterScan.h"

#include "tests/platform/SoundChecks.h"

#include <QFile>
#include <QtEndian>

namespace
{

// Finds the data chunk; leaves the file positioned at its first byte.
bool findData(QFile& file, CounterScan& scan)
{
    const QByteArray riff = file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return false;
    scan.riffSize = qFromLittleEndian<quint32>(riff.constData() + 4);
    for (;;) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return false;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("data")) {
            scan.declaredBytes = size;
            scan.dataOffset = file.pos();
            return true;
        }
        if (!file.seek(file.pos() + size + (size & 1)))
            return false;
    }
}

} // namespace

CounterScan scanCounter(const QString& path, int channels)
{
    CounterScan scan;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return scan;
    scan.fileBytes = file.size();
    scan.found = findData(file, scan);
    if (!scan.found)
        return scan;
    const int frameBytes = channels * 2;
    constexpr qint64 BlockFrames = 256 * 1024;
    QByteArray carried; // the last frame of the block before, so breaks across blocks count
    for (;;) {
        QByteArray block = file.read(BlockFrames * frameBytes);
        block.truncate(block.size() - block.size() % frameBytes);
        if (block.isEmpty())
            break;
        if (scan.frames == 0)
            scan.first = qFromLittleEndian<quint16>(block.constData());
        scan.frames += block.size() / frameBytes;
        scan.breaks += counterBreaks(carried + block, channels);
        carried = block.right(frameBytes);
        scan.last = qFromLittleEndian<quint16>(carried.constData());
    }
    return scan;
}

qint64 absoluteFrame(quint16 value, qint64 near)
{
    return near + qint16(quint16(value - quint16(near)));
}
