/*
 * Writes the two-channel counter that names its own frame numbers, and reads it back from a WAV
 * file. scanCounter opens the file, and findData walks the RIFF chunks to fill in the header sizes
 * and stop at the first data byte. Frames are then read in blocks; counterFrame decodes each one,
 * and each is compared with the frame before it to count breaks.
 */
#include "bench/CounterScan.h"

#include <QFile>
#include <QtEndian>

namespace
{

// Two channels of 16-bit samples, so 4 bytes per frame.
constexpr int FrameBytes = CounterChannels * 2;

// Finds the data chunk; leaves the file positioned at its first byte.
bool findData(QFile& file, CounterScan& scan)
{
    const QByteArray riff = file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return false;
    // The RIFF size sits at bytes 4 to 7, little-endian; reading starts again after the 12-byte
    // RIFF/WAVE preamble.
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
        // RIFF chunks are padded to an even length, so a chunk of size 7 skips 8 bytes. A failed
        // seek, or running out of chunks, means there is no data chunk.
        if (!file.seek(file.pos() + size + (size & 1)))
            return false;
    }
}

} // namespace

QByteArray wideCounter(qint64 first, int frames)
{
    QByteArray bytes(qsizetype(frames) * FrameBytes, Qt::Uninitialized);
    char* at = bytes.data();
    for (qint64 n = first; n < first + frames; ++n, at += FrameBytes) {
        // Frame 70000 (0x11170) is written as 0x1170 (4464) in the first channel and 1 in the
        // second.
        qToLittleEndian<quint16>(quint16(n & 0xFFFF), at);
        qToLittleEndian<quint16>(quint16((n >> 16) & 0xFFFF), at + 2);
    }
    return bytes;
}

qint64 counterFrame(const char* frame)
{
    // Both channels are read as unsigned so that a sample with its top bit set does not
    // sign-extend. The shift binds tighter than the |, so the second channel supplies the bits
    // from 16 up.
    return qint64(qFromLittleEndian<quint16>(frame)) | qint64(qFromLittleEndian<quint16>(frame + 2))
                                                           << 16;
}

CounterScan scanCounter(const QString& path, ScanExtent extent)
{
    CounterScan scan;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return scan;
    scan.fileBytes = file.size();
    scan.found = findData(file, scan);
    if (!scan.found)
        return scan;
    // Declared trusts the header's data size. OnDisk takes every byte from the data offset to the
    // end of the file, even when the header declares fewer bytes.
    qint64 bytesLeft = extent == ScanExtent::Declared ? qint64(scan.declaredBytes)
                                                      : scan.fileBytes - scan.dataOffset;
    constexpr qint64 BlockFrames = 256 * 1024;
    while (bytesLeft >= FrameBytes) {
        QByteArray block = file.read(qMin(BlockFrames * FrameBytes, bytesLeft));
        // A trailing partial frame is dropped. A block that ends up empty (end of file, or a read
        // error) ends the scan even if bytesLeft is not yet zero.
        block.truncate(block.size() - block.size() % FrameBytes);
        if (block.isEmpty())
            break;
        bytesLeft -= block.size();
        for (const char* at = block.constData(); at < block.constData() + block.size();
             at += FrameBytes) {
            const qint64 frame = counterFrame(at);
            // The first frame only sets firstFrame. After that, any frame that is not exactly one
            // more than the last counts as one break: 5, 6, 8 gives one break, and 5, 5 gives one
            // repeat.
            if (scan.frames == 0)
                scan.firstFrame = frame;
            else if (frame != scan.lastFrame + 1)
                ++scan.breaks;
            scan.lastFrame = frame;
            ++scan.frames;
        }
    }
    return scan;
}
