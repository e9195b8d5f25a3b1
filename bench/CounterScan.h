#pragma once

#include <QByteArray>
#include <QString>

// The benchmark's counter carries its own wrap count, so every frame names its absolute
// number: frame n holds n mod 65536 in its first channel and n / 65536 (mod 65536) in its
// second. Interleaved signed 16-bit little-endian, two channels.
constexpr int CounterChannels = 2;
QByteArray wideCounter(qint64 first, int frames);
// The absolute frame number one frame of the counter names.
qint64 counterFrame(const char* frame);

// A recorded counter read back from a WAV file in blocks, so an hour of sound needs no more
// memory than a few megabytes. The chunks are walked, so a header with more than the 44 bytes
// this program writes (parec's, through libsndfile) reads too.
struct CounterScan {
    bool found = false; // RIFF/WAVE with a data chunk
    qint64 fileBytes = 0;
    quint32 riffSize = 0; // what the header declares
    quint32 declaredBytes = 0;
    qint64 dataOffset = 0;
    qint64 frames = 0;     // whole frames scanned
    int breaks = 0;        // frames that do not follow the frame before (a gap or a repeat)
    qint64 firstFrame = 0; // the absolute frame number of the first and the last frame scanned
    qint64 lastFrame = 0;

    // The header's sizes fit the file: RIFF size = data size + the header before the data,
    // and no more data declared than is there.
    bool sizesConsistent() const
    {
        return found && qint64(riffSize) == qint64(declaredBytes) + dataOffset - 8 &&
               dataOffset + qint64(declaredBytes) <= fileBytes;
    }
    // One unbroken run of the counter, `frames` long.
    bool unbroken() const { return found && breaks == 0; }
};

// What of the data chunk is scanned: every whole frame on disk after its start, or only the
// frames its header declares.
enum class ScanExtent { OnDisk, Declared };
CounterScan scanCounter(const QString& path, ScanExtent extent = ScanExtent::OnDisk);
