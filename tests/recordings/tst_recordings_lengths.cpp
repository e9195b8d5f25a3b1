// The lengths the recordings list reads from files' headers, against the frames a decoder
// (libsndfile) gives for files the test makes: WAV, FLAC, Ogg Vorbis, Ogg Opus and MP3 (with
// LAME's Info header, and plain constant bit rate without one), and hand-made broken files.
#include "platform/recordings/RecordingScan.h"
#include "platform/recordings/SoundFileLength.h"
#include "tests/harness/DecodedLength.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <lame/lame.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

namespace
{
// A tone of the given length in frames, interleaved.
std::vector<short> tone(qint64 frames, int channels, int rate)
{
    // One short per channel per frame, so the vector holds frames × channels values; every channel
    // of a frame gets the same 440 Hz sine sample at amplitude 8000, e.g. 10 stereo frames give 20
    // shorts.
    std::vector<short> samples(size_t(frames * channels));
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] =
                short(8000 * std::sin(2 * M_PI * 440 * double(i) / rate));
    return samples;
}

bool writeSndfile(const QString& path, int format, int channels, int rate, qint64 frames)
{
    // Zero-initialised so that only samplerate, channels and format carry values when sf_open
    // writes with this SF_INFO.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const std::vector<short> samples = tone(frames, channels, rate);
    // sf_writef_short counts frames, not samples, so the result is compared with frames whatever
    // the channel count.
    const bool written = sf_writef_short(file, samples.data(), frames) == frames;
    // sf_close runs even after a short write so the handle is always closed; the result is true
    // only when the write and the close both succeeded.
    return sf_close(file) == 0 && written;
}

// MP3 straight from LAME: constant bit rate, with or without its Info header.
bool writeLame(const QString& path, int channels, int rate, int kbps, qint64 frames, bool info)
{
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_brate(lame, kbps);
    lame_set_VBR(lame, vbr_off);
    // With the tag off LAME writes no Info header at all, which gives the plain constant-bit-rate
    // case the "mp3 without Info" row needs.
    lame_set_bWriteVbrTag(lame, info ? 1 : 0);
    // Only mono is set explicitly; for two channels LAME's own default mode is used.
    if (channels == 1)
        lame_set_mode(lame, MONO);
    if (lame_init_params(lame) < 0)
        return false;
    std::vector<short> pcm = tone(frames, channels, rate);
    // Output room grows with the frame count plus fixed headroom for the flush: 250000 frames need
    // 312500 + 7200 + 65536 = 385236 bytes.
    std::vector<unsigned char> out(size_t(1.25 * double(frames) + 7200 + 65536));
    // Stereo input is interleaved; for mono the same buffer is passed as both the left and the
    // right argument.
    int bytes = channels == 2 ? lame_encode_buffer_interleaved(lame, pcm.data(), int(frames),
                                                               out.data(), int(out.size()))
                              : lame_encode_buffer(lame, pcm.data(), pcm.data(), int(frames),
                                                   out.data(), int(out.size()));
    // The flush appends what LAME still holds right after the encoded bytes, so bytes ends as the
    // stream's whole length.
    bytes += lame_encode_flush(lame, out.data() + bytes, int(out.size()) - bytes);
    if (info) {
        // The Info header takes the place of the first frame LAME left empty for it.
        std::vector<unsigned char> tag(2880);
        // Only the tagBytes the call reports are copied, overwriting the start of out and leaving
        // the rest of the stream as encoded.
        const size_t tagBytes = lame_get_lametag_frame(lame, tag.data(), tag.size());
        std::copy_n(tag.begin(), tagBytes, out.begin());
    }
    // The tag is fetched before lame_close because it is read from the encoder handle.
    lame_close(lame);
    QFile file(path);
    // Only the first bytes of out are written; the unused rest of the buffer stays out of the
    // file.
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(out.data()), bytes) == bytes;
}

// Little-endian, least significant byte first: 0x12345678 becomes 78 56 34 12.
QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}
QByteArray le16(quint16 v)
{
    // The low two bytes of the 32-bit encoding, which is the 16-bit little-endian form of v.
    return le32(v).left(2);
}

// A PCM WAV header declaring dataSize, then `held` bytes of data.
QByteArray wav(quint32 dataSize, int held, int channels = 2, int rate = 44100)
{
    // Bytes per frame for 16-bit samples; with 2 channels at 44100 Hz block is 4 and the byte rate
    // 176400, so a dataSize of 176400 is one second.
    const int block = channels * 2;
    // The RIFF size counts everything after its first 8 bytes with a 16-byte fmt chunk; for
    // dataSize 0xffffffff the unsigned sum wraps to 35.
    return "RIFF" + le32(36 + dataSize) + "WAVEfmt " + le32(16) + le16(1) +
           le16(quint16(channels)) + le32(quint32(rate)) + le32(quint32(rate * block)) +
           le16(quint16(block)) + le16(16) + "data" + le32(dataSize) + QByteArray(held, '\0');
}

// One Ogg page of stream 7 holding one packet.
QByteArray oggPage(char type, qint64 granule, const QByteArray& packet)
{
    // Capture pattern "OggS", stream structure version 0, then the header type byte: callers pass
    // 2 for the first page and 4 for the last.
    QByteArray page = QByteArray("OggS\0", 5) + type;
    // The 64-bit granule position, written little-endian one byte at a time.
    for (int i = 0; i < 8; ++i)
        page += char(quint64(granule) >> (8 * i));
    // Serial 7, then zero sequence number and checksum, then one segment whose single lacing byte
    // is the packet size, so a packet must stay under 255 bytes.
    return page + le32(7) + le32(0) + le32(0) + char(1) + char(packet.size()) + packet;
}

// A Vorbis stream at `rate` whose last page ends at `granule`.
QByteArray vorbis(int rate, qint64 granule)
{
    // Packet type 1 and "vorbis", version 0, 2 channels, the sample rate, then 13 zero bytes.
    const QByteArray identification =
        QByteArray("\x01vorbis", 7) + le32(0) + char(2) + le32(quint32(rate)) + QByteArray(13, 0);
    // The first page carries granule 0; only the last page's granule sets the length, e.g. rate
    // 8000 and granule 12000 give 1500 ms.
    return oggPage(2, 0, identification) + oggPage(4, granule, QByteArray(20, 0));
}

std::optional<qint64> lengthOf(const QByteArray& bytes,
                               std::optional<SoundLength> (*reader)(QIODevice&))
{
    // The reader takes any QIODevice, so the bytes are read from memory with no file on disk.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto length = reader(buffer);
    // An absent length stays absent; a present one is turned into milliseconds.
    return length ? std::optional(length->milliseconds()) : std::nullopt;
}
} // namespace

class TestLengths : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void madeFiles_data()
    {
        QTest::addColumn<QString>("name");
        // A positive value is a libsndfile format; 0 and -1 both choose LAME, with and without its
        // Info header.
        QTest::addColumn<int>("format"); // libsndfile's, or 0 for LAME with, -1 without Info
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<qint64>("frames");
        const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        // Frame counts fall between whole milliseconds: 123457 frames at 44100 Hz are about 2799.5
        // ms.
        QTest::newRow("wav stereo") << "a.wav" << wav16 << 2 << 44100 << qint64(123457);
        QTest::newRow("wav mono 8 kHz")
            << "b.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 1 << 8000 << qint64(8001);
        QTest::newRow("flac") << "c.flac" << (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << 2 << 44100
                              << qint64(300001);
        QTest::newRow("vorbis") << "d.ogg" << (SF_FORMAT_OGG | SF_FORMAT_VORBIS) << 2 << 44100
                                << qint64(200003);
        QTest::newRow("opus") << "e.opus" << (SF_FORMAT_OGG | SF_FORMAT_OPUS) << 2 << 48000
                              << qint64(150007);
        QTest::newRow("opus mono")
            << "f.opus" << (SF_FORMAT_OGG | SF_FORMAT_OPUS) << 1 << 48000 << qint64(48000 * 3);
        QTest::newRow("mp3 with Info") << "g.mp3" << 0 << 2 << 44100 << qint64(250000);
        QTest::newRow("mp3 mono with Info") << "h.mp3" << 0 << 1 << 22050 << qint64(90000);
        QTest::newRow("mp3 without Info") << "i.mp3" << -1 << 2 << 44100 << qint64(250000);
    }
    void madeFiles()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(qint64, frames);
        const QString path = dir.filePath(name);
        // Only positive formats go to libsndfile; LAME always encodes at 128 kbps, and format == 0
        // turns its Info header on.
        if (format > 0)
            QVERIFY(writeSndfile(path, format, channels, rate, frames));
        else
            QVERIFY(writeLame(path, channels, rate, 128, frames, format == 0));
        // The reference length comes from decoding the whole file, independent of the header
        // reader under test.
        const double decoded = decodedMilliseconds(path);
        QVERIFY(decoded > 0);
        const auto read = RecordingScan::readMilliseconds(path);
        QVERIFY(read);
        // Read and decoded lengths may differ by up to 10 ms either way, which at 44100 Hz is 441
        // frames.
        QVERIFY2(std::abs(double(*read) - decoded) <= 10,
                 qPrintable(QStringLiteral("read %1 ms, decoded %2 ms").arg(*read).arg(decoded)));
    }

    // Headers as a file being recorded or broken off leaves them.
    void wavSizes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<qint64>>("milliseconds");
        // 176400 bytes of stereo 16-bit audio at 44100 Hz make exactly 1000 ms.
        QTest::newRow("declared and held") << wav(176400, 176400) << std::optional<qint64>(1000);
        // A declared size of 0 with 88200 bytes held is expected to give 500 ms, the length of the
        // held bytes.
        QTest::newRow("size not written yet") << wav(0, 88200) << std::optional<qint64>(500);
        QTest::newRow("streamed size") << wav(0xffffffffu, 88200) << std::optional<qint64>(500);
        // Declaring two seconds but holding one is expected to give the 1000 ms actually held.
        QTest::newRow("declares more than held")
            << wav(176400 * 2, 176400) << std::optional<qint64>(1000);
        // 30 bytes end inside the 44-byte header, before the fmt chunk is complete.
        QTest::newRow("cut in the header") << wav(176400, 0).left(30) << std::optional<qint64>();
        // 36 bytes hold the RIFF header and the fmt chunk but stop before the data chunk's header.
        QTest::newRow("no data chunk") << wav(0, 0).left(36) << std::optional<qint64>();
        QTest::newRow("not a wav") << QByteArray(64, 'x') << std::optional<qint64>();
    }
    // Ogg: the last page's granule over the rate; a length no recording has is none.
    void oggGranules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<qint64>>("milliseconds");
        QTest::newRow("vorbis") << vorbis(8000, 12000) << std::optional<qint64>(1500);
        // At rate 1 the length would be 2^62 × 1000 ms, beyond the largest qint64, so no length is
        // expected.
        QTest::newRow("granule near the largest")
            << vorbis(1, qint64(1) << 62) << std::optional<qint64>();
        // A rate of 0 leaves nothing to divide the granule by, so no length is expected.
        QTest::newRow("no rate") << vorbis(0, 8000) << std::optional<qint64>();
    }
    void oggGranules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<qint64>, milliseconds);
        QCOMPARE(lengthOf(bytes, oggLength), milliseconds);
    }

    void wavSizes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<qint64>, milliseconds);
        QCOMPARE(lengthOf(bytes, wavLength), milliseconds);
    }

    // Files cut short or of another kind under the extension answer nothing, never garbage.
    void unreadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty flac") << "x.flac" << QByteArray();
        // One STREAMINFO block (0x80: last block, type 0, 34 bytes long) of all zeros, so its
        // total-samples field is 0, which FLAC uses for an unknown count.
        QTest::newRow("flac of unknown length")
            << "y.flac" << QByteArray("fLaC\x80\0\0\x22", 8) + QByteArray(34, '\0');
        // Six bytes: only the start of an Ogg page header, with no granule at all.
        QTest::newRow("ogg page only") << "z.ogg" << QByteArray("OggS\0\x02", 6);
        QTest::newRow("text as mp3") << "t.mp3" << QByteArray("hello, this is no sound");
        // The ID3v2 size 7f 7f 7f 7f is syncsafe, 2^28 − 1 bytes, far beyond the 26 bytes the file
        // has.
        QTest::newRow("ID3 tag longer than the file")
            << "u.mp3" << QByteArray("ID3\x04\0\0\x7f\x7f\x7f\x7f", 10) + QByteArray(16, '\xff');
        // RIFF bytes under the .opus name must give no length even though they are a valid WAV.
        QTest::newRow("wav as opus") << "w.opus" << wav(176400, 176400);
    }
    void unreadable()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // The file is closed before it is read back, so all its bytes are on disk.
        QCOMPARE(RecordingScan::readMilliseconds(file.fileName()), std::optional<qint64>());
    }
};

// No window is shown, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestLengths)
#include "tst_recordings_lengths.moc"
