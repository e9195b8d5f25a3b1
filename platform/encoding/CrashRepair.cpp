/*
 * repairRecording opens the file, reads its first four bytes and passes the file to a repair for
 * that format. For FLAC, a zero total-sample count in STREAMINFO is replaced by the count
 * libsndfile decodes. For Ogg, the pages are walked to the last whole one, its end-of-stream flag
 * is set and its checksum is recomputed. Any other magic is NothingToDo.
 */
#include "platform/encoding/CrashRepair.h"

#include "platform/base/RegularFile.h"

#include <QByteArray>
#include <QFile>

#include <sndfile.h>

#include <array>
#include <unistd.h>

namespace
{

bool readAt(int fd, qint64 offset, char* into, qint64 size)
{
    // A short read counts as failure; there is no retry.
    return ::pread(fd, into, size_t(size), offset) == size;
}

bool writeAt(int fd, qint64 offset, const char* from, qint64 size)
{
    // fdatasync after each write makes Repaired mean the bytes have reached the disk.
    return ::pwrite(fd, from, size_t(size), offset) == size && ::fdatasync(fd) == 0;
}

// "fLaC", then the STREAMINFO block: its header, 10 bytes of block and frame sizes, then
// 20 bits rate, 3 channels, 5 bits per sample and 36 bits of total samples (0: unknown).
constexpr qint64 FlacLengthAt = 4 + 4 + 10 + 3; // the byte holding the length's top 4 bits

RepairOutcome repairFlac(int fd, const QString& fileName)
{
    std::array<char, 26> head{};
    // 26 bytes reach the end of the length field. The first block's type, with the last-block bit
    // masked off, must be 0, STREAMINFO.
    if (!readAt(fd, 0, head.data(), qint64(head.size())) || QByteArray(head.data(), 4) != "fLaC" ||
        (head[4] & 0x7f) != 0)
        return RepairOutcome::Unrepairable;
    // The 36-bit count is the low nibble of byte 21 followed by bytes 22 to 25, big-endian.
    quint64 length = quint64(uchar(head[FlacLengthAt]) & 0x0f);
    for (int i = 1; i <= 4; ++i)
        length = (length << 8) | uchar(head[FlacLengthAt + i]);
    if (length != 0)
        return RepairOutcome::NothingToDo;
    // Counted by decoding every whole frame, as a player reads it.
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(fileName).constData(), SFM_READ, &info);
    if (!file)
        return RepairOutcome::Unrepairable;
    std::array<int, 4096> block{};
    // A frame holds one sample per channel, so perRead keeps each read within 4096 ints: stereo
    // reads 2048 frames at a time.
    const sf_count_t perRead = sf_count_t(block.size()) / info.channels;
    sf_count_t frames = 0;
    for (sf_count_t n; (n = sf_readf_int(file, block.data(), perRead)) > 0;)
        frames += n;
    sf_close(file);
    // A count of zero, or one that needs more than 36 bits, cannot be stored.
    if (frames <= 0 || quint64(frames) >= (quint64(1) << 36))
        return RepairOutcome::Unrepairable;
    std::array<char, 5> bytes{};
    // The high nibble of byte 21 belongs to the bits-per-sample field and is kept. For example,
    // 100000 frames (0x186A0) become a low nibble of 0, then 00 01 86 A0.
    bytes[0] = char((uchar(head[FlacLengthAt]) & 0xf0) | ((quint64(frames) >> 32) & 0x0f));
    for (int i = 1; i <= 4; ++i)
        bytes[size_t(i)] = char((quint64(frames) >> (8 * (4 - i))) & 0xff);
    return writeAt(fd, FlacLengthAt, bytes.data(), qint64(bytes.size()))
               ? RepairOutcome::Repaired
               : RepairOutcome::Unrepairable;
}

quint32 oggCrc(const QByteArray& page)
{
    // The table is built once, on the first call. The checksum starts at zero, runs most
    // significant bit first and has no final xor.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    quint32 crc = 0;
    for (char c : page)
        crc = (crc << 8) ^ table[((crc >> 24) & 0xff) ^ uchar(c)];
    return crc;
}

constexpr qint64 OggHeader = 27;
constexpr char EndOfStream = 0x04;

RepairOutcome repairOgg(int fd)
{
    qint64 at = 0;
    qint64 last = -1;
    QByteArray lastPage;
    for (;;) {
        std::array<char, OggHeader> header{};
        if (!readAt(fd, at, header.data(), OggHeader) || QByteArray(header.data(), 4) != "OggS")
            break;
        // Byte 26 is the segment count, and the lacing values after the header add up to the body
        // size: segments 255, 255 and 10 give a 520-byte body, so the page is 27+3+520 = 550
        // bytes.
        const int segments = uchar(header[26]);
        QByteArray lacing(segments, Qt::Uninitialized);
        if (!readAt(fd, at + OggHeader, lacing.data(), segments))
            break;
        qint64 body = 0;
        for (char l : lacing)
            body += uchar(l);
        const qint64 size = OggHeader + segments + body;
        QByteArray page(size, Qt::Uninitialized);
        if (!readAt(fd, at, page.data(), size))
            break; // a page cut short by the kill: the stream ends before it
        last = at;
        lastPage = page;
        at += size;
    }
    if (last < 0)
        return RepairOutcome::Unrepairable;
    // Byte 5 holds the page's header-type flags.
    if (lastPage[5] & EndOfStream)
        return RepairOutcome::NothingToDo;
    lastPage[5] = char(lastPage[5] | EndOfStream);
    std::array<char, 4> zero{};
    // The checksum is computed with its own field, bytes 22 to 25, set to zero, then stored
    // little-endian.
    lastPage.replace(22, 4, zero.data(), 4);
    const quint32 crc = oggCrc(lastPage);
    const std::array<char, 4> crcBytes{char(crc & 0xff), char((crc >> 8) & 0xff),
                                       char((crc >> 16) & 0xff), char((crc >> 24) & 0xff)};
    const char flag = lastPage[5];
    // Only the flag byte and the checksum are written; the page body is never touched.
    return writeAt(fd, last + 5, &flag, 1) && writeAt(fd, last + 22, crcBytes.data(), 4)
               ? RepairOutcome::Repaired
               : RepairOutcome::Unrepairable;
}

} // namespace

RepairOutcome repairRecording(const QString& fileName)
{
    QString error;
    FileDescriptor file = openRegularFile(fileName, true, &error);
    if (!file.isValid())
        return RepairOutcome::Unrepairable;
    std::array<char, 4> magic{};
    if (!readAt(file.get(), 0, magic.data(), 4))
        return RepairOutcome::Unrepairable;
    if (QByteArray(magic.data(), 4) == "fLaC")
        return repairFlac(file.get(), fileName);
    if (QByteArray(magic.data(), 4) == "OggS")
        return repairOgg(file.get());
    // A file with neither magic is left as it is.
    return RepairOutcome::NothingToDo;
}
