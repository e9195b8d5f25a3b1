/*
 * Reads a sound file's play length from its headers. wavLength() walks RIFF chunks and
 * flacLength() reads STREAMINFO. oggLength() takes the granule of the stream's last whole page.
 * mpegLength() finds the first frame and uses its Xing/Info or VBRI count, or else divides the
 * audio bytes by the frame size. All reads go through readAt(), which fails on a short read, and
 * the figures pass through plausible().
 */
#include "platform/recordings/SoundFileLength.h"

#include <QByteArray>
#include <QIODevice>

#include <array>

namespace
{
quint32 le32(const char* p)
{
    // Bytes go through uchar so high bytes are not sign-extended before shifting.
    const auto* u = reinterpret_cast<const uchar*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}
quint16 le16(const char* p)
{
    const auto* u = reinterpret_cast<const uchar*>(p);
    return quint16(u[0] | u[1] << 8);
}
quint32 be32(const char* p)
{
    const auto* u = reinterpret_cast<const uchar*>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}
qint64 le64(const char* p)
{
    // An Ogg granule of -1 (all bytes 0xff) comes out as -1.
    return qint64(quint64(le32(p)) | quint64(le32(p + 4)) << 32);
}

// Reads exactly size bytes at offset, or nothing.
std::optional<QByteArray> readAt(QIODevice& file, qint64 offset, qint64 size)
{
    if (offset < 0 || !file.seek(offset))
        return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

// A length as headers declare it, or none where it cannot be one: no rate, less than nothing,
// or longer than any recording (a broken header's figures), so milliseconds() cannot overflow.
std::optional<SoundLength> plausible(qint64 frames, int rate)
{
    // At most 2^40 seconds, so frames / rate * 1000 stays near 1.1e15, far inside qint64.
    constexpr qint64 LongestSeconds = qint64(1) << 40;
    if (rate <= 0 || frames < 0 || frames / rate > LongestSeconds)
        return std::nullopt;
    return SoundLength{frames, rate};
}

// ID3v2 in front of MPEG audio (and now and then of FLAC): its whole size, 0 without one.
qint64 id3v2Size(QIODevice& file)
{
    const auto head = readAt(file, 0, 10);
    if (!head || !head->startsWith("ID3"))
        return 0;
    const auto* u = reinterpret_cast<const uchar*>(head->constData());
    // Four size bytes of seven bits each: bytes 0, 0, 2, 1 give 2 << 7 | 1 = 257 and a whole size
    // of 10 + 257 = 267, plus 10 when flag 0x10 is set.
    const qint64 body = qint64(u[6] & 0x7f) << 21 | qint64(u[7] & 0x7f) << 14 |
                        qint64(u[8] & 0x7f) << 7 | qint64(u[9] & 0x7f);
    return 10 + body + ((u[5] & 0x10) ? 10 : 0);
}
} // namespace

std::optional<SoundLength> wavLength(QIODevice& file)
{
    const auto riff = readAt(file, 0, 12);
    if (!riff || !riff->startsWith("RIFF") || riff->mid(8, 4) != "WAVE")
        return std::nullopt;
    const qint64 size = file.size();
    int blockAlign = 0;
    int rate = 0;
    for (qint64 at = 12; at + 8 <= size;) {
        const auto chunk = readAt(file, at, 8);
        if (!chunk)
            return std::nullopt;
        const quint32 declared = le32(chunk->constData() + 4);
        if (chunk->startsWith("fmt ")) {
            const auto fmt = readAt(file, at + 8, 16);
            if (!fmt)
                return std::nullopt;
            rate = int(le32(fmt->constData() + 4));
            blockAlign = le16(fmt->constData() + 12);
        } else if (chunk->startsWith("data")) {
            // The data chunk must come after a fmt chunk that gave a rate and a block size.
            if (blockAlign <= 0 || rate <= 0)
                return std::nullopt;
            const qint64 held = size - (at + 8);
            // Example: with data at 36, a declared size of 0 and a file of 176444 bytes, the chunk
            // holds 176400 bytes. With a block size of 4 that is 44100 frames, one second at 44100
            // Hz.
            const qint64 bytes =
                (declared == 0 || declared == 0xffffffffu) ? held : qMin<qint64>(declared, held);
            return plausible(bytes / blockAlign, rate);
        }
        // A body of odd size is followed by a pad byte, so a declared 5 moves the walk 8 + 5 + 1 =
        // 14 bytes.
        at += 8 + qint64(declared) + (declared & 1);
    }
    return std::nullopt;
}

std::optional<SoundLength> flacLength(QIODevice& file)
{
    const qint64 start = id3v2Size(file);
    const auto head = readAt(file, start, 4 + 4 + 18);
    // The first metadata block must be type 0 (the low seven bits of its header), the 18-byte
    // block read here.
    if (!head || !head->startsWith("fLaC") || (uchar(head->at(4)) & 0x7f) != 0)
        return std::nullopt;
    const char* info = head->constData() + 8;
    const auto* u = reinterpret_cast<const uchar*>(info);
    // The rate is 20 bits across bytes 10 to 12. The sample count is 36 bits: the low four bits of
    // byte 13, then bytes 14 to 17.
    const int rate = int(quint32(u[10]) << 12 | quint32(u[11]) << 4 | quint32(u[12]) >> 4);
    const qint64 samples = qint64(u[13] & 0x0f) << 32 | qint64(be32(info + 14));
    if (samples <= 0)
        return std::nullopt; // not told
    return plausible(samples, rate);
}

namespace
{
constexpr qint64 OggPageHeader = 27;
// A page is at most 27 header bytes, 255 segment sizes and 255 segments of 255 bytes, 65307 in
// all. The last whole page therefore lies inside that many trailing bytes.
constexpr qint64 OggLargestPage = OggPageHeader + 255 + 255 * 255;

// The first packet of the first page: which codec, at which rate, with how much pre-skip.
struct OggStart {
    quint32 serial = 0;
    int rate = 0;
    qint64 preSkip = 0;
};

std::optional<OggStart> oggStart(QIODevice& file)
{
    const auto head = readAt(file, 0, OggPageHeader);
    if (!head || !head->startsWith("OggS"))
        return std::nullopt;
    const int segments = uchar(head->at(26));
    const auto packet = readAt(file, OggPageHeader + segments, 30);
    if (!packet)
        return std::nullopt;
    // The first page's serial number names the stream; pages of other streams are skipped by it.
    OggStart start{le32(head->constData() + 14)};
    if (packet->startsWith("OpusHead")) {
        start.rate = 48000; // Opus granules count 48 kHz samples whatever the input's rate
        start.preSkip = le16(packet->constData() + 10);
    } else if (packet->startsWith("\x01vorbis")) {
        start.rate = int(le32(packet->constData() + 12));
    } else {
        return std::nullopt;
    }
    if (start.rate <= 0)
        return std::nullopt;
    return start;
}
} // namespace

std::optional<SoundLength> oggLength(QIODevice& file)
{
    const auto start = oggStart(file);
    if (!start)
        return std::nullopt;
    const qint64 size = file.size();
    const qint64 from = qMax<qint64>(0, size - OggLargestPage);
    const auto tail = readAt(file, from, size - from);
    if (!tail)
        return std::nullopt;
    // The last whole page of the stream that ends a packet (granule not -1).
    for (qsizetype at = tail->lastIndexOf("OggS"); at >= 0;
         at = at > 0 ? tail->lastIndexOf("OggS", at - 1) : -1) {
        // Skips marks too near the end to hold a header, and marks whose version byte is not 0.
        if (at + OggPageHeader > tail->size() || tail->at(at + 4) != 0)
            continue;
        const char* page = tail->constData() + at;
        const int segments = uchar(page[26]);
        if (at + OggPageHeader + segments > tail->size())
            continue;
        qint64 body = 0;
        for (int i = 0; i < segments; ++i)
            body += uchar(page[OggPageHeader + i]);
        const qint64 granule = le64(page + 6);
        // A page cut off by the end of the file, as in one still being written, is passed over for
        // the one before it.
        if (at + OggPageHeader + segments + body > tail->size() ||
            le32(page + 14) != start->serial || granule == -1)
            continue;
        if (granule < start->preSkip)
            return std::nullopt;
        // Example: an Opus granule of 48312 with a pre-skip of 312 gives 48000 frames at 48000 Hz,
        // which is 1000 ms.
        return plausible(granule - start->preSkip, start->rate);
    }
    return std::nullopt;
}

namespace
{
// One MPEG audio frame header, as far as a length needs it.
struct MpegFrame {
    int version = 0; // 1, 2, or 25 for MPEG 2.5
    int layer = 0;
    int bitrate = 0; // bit/s
    int rate = 0;
    bool mono = false;
    int samples = 0; // per frame
    int length = 0;  // bytes, with this frame's padding
};

std::optional<MpegFrame> mpegFrame(const uchar* h)
{
    // A header starts with eleven set bits. Codes that leave the frame's figures unknown are
    // refused.
    if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0)
        return std::nullopt;
    const int versionBits = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return std::nullopt;
    MpegFrame f;
    // Version code 3 is MPEG 1, 2 is MPEG 2 and 0 is MPEG 2.5. The layer is 4 less the layer code.
    f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    f.layer = 4 - layerBits;
    // kbit/s by [MPEG 1 layer I, II, III; MPEG 2/2.5 layer I, II and III]
    static constexpr std::array<std::array<int, 15>, 5> Bitrates{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    }};
    const int row = f.version == 1 ? f.layer - 1 : (f.layer == 1 ? 3 : 4);
    f.bitrate = Bitrates[size_t(row)][size_t(bitrateIndex)] * 1000;
    static constexpr std::array<int, 3> Rates{44100, 48000, 32000};
    // Rate code 0 gives 44100, 22050 or 11025 Hz for MPEG 1, 2 or 2.5.
    f.rate = Rates[size_t(rateIndex)] / (f.version == 1 ? 1 : f.version == 2 ? 2 : 4);
    f.mono = (h[3] >> 6) == 3;
    const int padding = (h[2] >> 1) & 1;
    if (f.layer == 1) {
        f.samples = 384;
        f.length = (12 * f.bitrate / f.rate + padding) * 4;
    } else {
        f.samples = (f.layer == 3 && f.version != 1) ? 576 : 1152;
        // Example: MPEG 1 layer III at 128 kbit/s and 44100 Hz gives 1152 / 8 * 128000 / 44100 =
        // 417 bytes by integer division, or 418 with padding.
        f.length = f.samples / 8 * f.bitrate / f.rate + padding;
    }
    return f;
}

// The frames of a Xing/Info or VBRI header in the first frame, with LAME's delay and padding.
std::optional<qint64> taggedSamples(const QByteArray& frame, const MpegFrame& f)
{
    // The Xing or Info tag starts after the 4-byte header and the side information, whose size
    // depends on version and channel mode.
    const int sideInfo = f.version == 1 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
    const qsizetype xing = 4 + sideInfo;
    if (frame.size() >= xing + 12 &&
        (frame.mid(xing, 4) == "Xing" || frame.mid(xing, 4) == "Info")) {
        const char* p = frame.constData() + xing;
        const quint32 flags = be32(p + 4);
        if (!(flags & 1))
            return std::nullopt;
        const qint64 frames = be32(p + 8);
        // The optional fields after the frame count are present by flags 2, 4 and 8 (4, 100 and 4
        // bytes); the encoder's tag follows them.
        qsizetype ext =
            xing + 8 + 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
        qint64 trimmed = 0;
        const QByteArray encoder = frame.mid(ext, 4);
        if (frame.size() >= ext + 24 &&
            (encoder == "LAME" || encoder == "Lavc" || encoder == "Lavf" || encoder == "L3.9")) {
            const auto* d = reinterpret_cast<const uchar*>(frame.constData() + ext + 21);
            trimmed = (d[0] << 4 | d[1] >> 4) + ((d[1] & 0x0f) << 8 | d[2]);
        }
        // Example: 100 frames of 1152 samples, with a delay of 576 and padding of 1000, give
        // 115200 - 1576 = 113624 samples.
        return frames * f.samples - trimmed;
    }
    if (frame.size() >= 36 + 18 && frame.mid(36, 4) == "VBRI")
        return qint64(be32(frame.constData() + 36 + 14)) * f.samples;
    return std::nullopt;
}
} // namespace

std::optional<SoundLength> mpegLength(QIODevice& file)
{
    const qint64 size = file.size();
    const qint64 start = id3v2Size(file);
    if (start >= size)
        return std::nullopt;
    // The first frame: a header whose successor stands where its length says.
    const auto head = readAt(file, start, qMin<qint64>(size - start, 64 * 1024));
    if (!head)
        return std::nullopt;
    const auto* u = reinterpret_cast<const uchar*>(head->constData());
    for (qsizetype at = 0; at + 4 <= head->size(); ++at) {
        const auto f = mpegFrame(u + at);
        if (!f)
            continue;
        const qsizetype next = at + f->length;
        // A candidate whose successor lies past the buffer is accepted. Otherwise its successor
        // must parse too, which rejects sync-like bytes inside other data.
        if (next + 4 <= head->size() && !mpegFrame(u + next))
            continue;
        if (const auto samples = taggedSamples(head->mid(at, f->length), *f))
            return plausible(*samples, f->rate);
        // Constant bit rate: the audio's bytes over a frame's average length.
        qint64 audio = size - (start + at);
        // A 128-byte trailer starting with "TAG" is not audio.
        if (const auto tag = readAt(file, size - 128, 3); tag && *tag == "TAG")
            audio -= 128;
        const double frameBytes = double(f->samples) / 8 * f->bitrate / f->rate;
        // Example: at 128 kbit/s and 44100 Hz a frame averages 417.96 bytes. 4179592 bytes of
        // audio then round to 10000 frames, which is 11520000 samples or 261224 ms.
        const auto frames = qint64(double(audio) / frameBytes + 0.5);
        return plausible(frames * f->samples, f->rate);
    }
    return std::nullopt;
}
