/*
 * Reads the header of a RIFF WAVE file into a WavLayout and throws EWavFormatError for anything
 * that is not sane. readWavHeader takes a name (opened through openRegularFile) or a descriptor.
 * It checks that the file is regular, reads up to WavHeadBytes from its start and passes those
 * bytes and the file's size to parseWavHeader. The parser walks the chunks after byte 12, reads
 * the format chunk through readFormat, and stops at the first data chunk, which must come after
 * the format chunk.
 */
#include "platform/sound/WavFile.h"
#include "platform/base/RegularFile.h"

#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr quint16 FormatPcm = 1;
constexpr quint16 FormatFloat = 3;
constexpr quint16 FormatExtensible = 0xFFFE;
constexpr quint32 MinRate = 1000;
constexpr quint32 MaxRate = 768000;
constexpr quint16 MaxChannels = 32;

[[noreturn]] void reject(const char* why)
{
    throw EWavFormatError(why);
}

// The caller keeps pos+2 (or pos+4) inside at. readFormat can rely on this because its chunk has
// been checked to lie within head.
quint16 get16(QByteArrayView at, qsizetype pos)
{
    return qFromLittleEndian<quint16>(at.data() + pos);
}
quint32 get32(QByteArrayView at, qsizetype pos)
{
    return qFromLittleEndian<quint32>(at.data() + pos);
}
bool idIs(QByteArrayView at, qsizetype pos, const char* id)
{
    return std::memcmp(at.data() + pos, id, 4) == 0;
}

void readFormat(QByteArrayView head, qsizetype pos, quint32 size, WavLayout& w)
{
    if (size < 16)
        reject("format chunk too short");
    w.formatTag = get16(head, pos);
    w.channels = get16(head, pos + 2);
    w.sampleRate = get32(head, pos + 4);
    w.blockAlign = get16(head, pos + 12);
    w.bitsPerSample = get16(head, pos + 14);
    // This needs size of at least 40 because bytes pos+24 and pos+25 must lie in the chunk. A
    // shorter extensible chunk keeps its extensible tag and is refused just below.
    if (w.formatTag == FormatExtensible && size >= 40)
        w.formatTag = get16(head, pos + 24); // the sub-format GUID starts with the plain tag
    if (w.formatTag != FormatPcm && w.formatTag != FormatFloat)
        reject("not PCM audio");
    if (w.channels == 0 || w.channels > MaxChannels)
        reject("bad channel count");
    if (w.sampleRate < MinRate || w.sampleRate > MaxRate)
        reject("bad sample rate");
    // Only whole bytes from 8 to 64 bits are accepted.
    if (w.bitsPerSample == 0 || w.bitsPerSample > 64 || w.bitsPerSample % 8 != 0)
        reject("bad sample size");
    // Stereo 16-bit gives 2 * (16 / 8) = 4, so any other block align is refused.
    if (w.blockAlign != w.channels * (w.bitsPerSample / 8))
        reject("bad block align");
}

} // namespace

bool WavLayout::isRecordable() const
{
    return formatTag == FormatPcm && (channels == 1 || channels == 2) &&
           (bitsPerSample == 8 || bitsPerSample == 16);
}

WavLayout parseWavHeader(QByteArrayView head, qint64 fileSize)
{
    if (head.size() < 12 || !idIs(head, 0, "RIFF") || !idIs(head, 8, "WAVE"))
        reject("not a RIFF WAVE file");
    // The RIFF size counts from byte 8. With a 1001-byte file, a RIFF size of 994 gives 1002,
    // which is not above 1002, so the file is accepted.
    if (qint64(get32(head, 4)) + 8 > fileSize + 1) // an odd file may lack its final pad byte
        reject("RIFF size past the end of the file");
    WavLayout w;
    bool haveFormat = false;
    qsizetype pos = 12;
    // Chunks are looked for only inside head. A data chunk whose header lies beyond the bytes read
    // ends in "no data chunk".
    while (pos + 8 <= head.size()) {
        const quint32 size = get32(head, pos + 4);
        const qint64 body = pos + 8;
        // Every chunk's body must fit in the file, but only the format chunk's body must also lie
        // within head.
        if (body + qint64(size) > fileSize)
            reject("chunk past the end of the file");
        if (idIs(head, pos, "fmt ")) {
            if (body + qint64(size) > head.size())
                reject("format chunk too long");
            readFormat(head, body, size, w);
            haveFormat = true;
        } else if (idIs(head, pos, "data")) {
            if (!haveFormat)
                reject("data before format");
            // In a 44-byte canonical header, fmt sits at 12 with size 16, the next chunk is at 36,
            // and the data body starts at 44.
            w.dataOffset = body;
            w.dataSize = size;
            return w;
        }
        // Odd-sized chunks carry a pad byte. A chunk of size 15 at 12 puts the next one at 12 + 8
        // + 15 + 1 = 36.
        pos = body + size + (size & 1);
    }
    reject(haveFormat ? "no data chunk" : "no format chunk");
}

WavLayout readWavHeader(const QString& fileName)
{
    QString error;
    const FileDescriptor file = openRegularFile(fileName, false, &error);
    if (!file.isValid())
        throw EWavFormatError(error.toStdString());
    return readWavHeader(file.get());
}

WavLayout readWavHeader(int fd)
{
    struct stat info {
    };
    if (::fstat(fd, &info) != 0)
        throw EWavFormatError(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        reject("not a regular file");
    QByteArray head(WavHeadBytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < head.size()) {
        // pread reads at offset got, so the descriptor's own offset is neither used nor moved.
        // EINTR retries, and 0 means the file ended early.
        const ssize_t n = ::pread(fd, head.data() + got, size_t(head.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EWavFormatError(std::strerror(errno));
        if (n == 0)
            break;
        got += n;
    }
    // Only the bytes actually read are parsed. A short file gives a short head.
    head.truncate(got);
    return parseWavHeader(head, info.st_size);
}
