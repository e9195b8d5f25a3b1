// The WAV header reader the sound device uses on every file it plays or continues, fed the
// head of a file together with file sizes that agree with it, fall short of what its header
// claims, or reach far past it. Only EWavFormatError may come out of it; what it accepts must
// lie inside the file.

#include "fuzz/FuzzCheck.h"
#include "platform/sound/WavFile.h"

#include <QList>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

namespace
{

QList<qint64> fileSizesFor(QByteArrayView head)
{
    const qint64 n = head.size();
    QList<qint64> sizes{n, n / 2, qint64(1) << 40};
    if (n >= 8) // as long as the RIFF size says, and one byte short of it
        sizes << qint64(qFromLittleEndian<quint32>(head.data() + 4)) + 8
              << qint64(qFromLittleEndian<quint32>(head.data() + 4)) + 7;
    if (n >= 4) // a file longer than its head by an amount the input chooses
        sizes << n + qFromLittleEndian<quint32>(head.data() + n - 4);
    return sizes;
}

void checkLayout(const WavLayout& w, QByteArrayView head, qint64 fileSize)
{
    fuzzCheck(w.channels > 0 && w.sampleRate > 0 && w.bitsPerSample > 0, "sane format");
    fuzzCheck(w.blockAlign == w.channels * (w.bitsPerSample / 8), "block align fits format");
    // RIFF header, a format chunk of at least 16 bytes, then the data chunk's own header
    fuzzCheck(w.dataOffset >= 44 && w.dataOffset <= head.size(), "data size field in the head");
    fuzzCheck(w.dataEnd() <= fileSize, "data inside the file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArrayView head(reinterpret_cast<const char*>(data), qsizetype(size));
    head = head.first(qMin(head.size(), WavHeadBytes));
    for (qint64 fileSize : fileSizesFor(head)) {
        try {
            checkLayout(parseWavHeader(head, fileSize), head, fileSize);
        } catch (const EWavFormatError&) {
        }
    }
    return 0;
}
