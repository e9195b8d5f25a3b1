// The WAV header reader and the appending writer the recorder records through.
#include "platform/sound/WavFile.h"
#include "platform/sound/WavAppender.h"
#include "tests/harness/WavTestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace
{

// Inserts a LIST chunk between the format chunk and the data chunk, which starts at byte 36 in the
// preset's layout: 8 header bytes plus 5 payload bytes plus 1 pad byte make 14 bytes. The data
// chunk's header then moves to 50 and its samples to 58. The RIFF size at byte 4 is rewritten to
// the new total minus its first 8 bytes.
QByteArray withListChunk()
{
    QByteArray bytes = presetHeader(1, 8, 11025, 4);
    const QByteArray list = QByteArray("LIST\x05\x00\x00\x00"
                                       "abcde\x00",
                                       14); // odd size, padded
    bytes.insert(36, list);
    put32(bytes, 4, quint32(bytes.size() - 8));
    return bytes;
}

// Overwrites one 16-bit field of a stereo 16-bit 44100 header with no samples, such as the
// channels at 22 or the block align at 32.
QByteArray patched16(int at, quint16 value)
{
    QByteArray bytes = presetHeader(2, 16, 44100);
    put16(bytes, at, value);
    return bytes;
}

// Overwrites one 32-bit field; the optional dataSize gives the header that many sample bytes
// before the patch is applied.
QByteArray patched32(int at, quint32 value, quint32 dataSize = 0)
{
    QByteArray bytes = presetHeader(2, 16, 44100, dataSize);
    put32(bytes, at, value);
    return bytes;
}

// Format tag 3 marks IEEE float samples, which the reader accepts for playing but not for
// recording into.
QByteArray floatHeader()
{
    QByteArray bytes = presetHeader(2, 32, 48000);
    put16(bytes, 20, 3);
    return bytes;
}

// Lifts the process's file size limit back when it goes.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered, so the destructor can raise it back to the saved value.
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

} // namespace

// Exercises parseWavHeader, which throws EWavFormatError on a bad header, and WavAppender's frame
// holding, size limit and sticky failure.
class WavFileTest : public QObject
{
    Q_OBJECT
private slots:
    void parsesHeaders_data();
    void parsesHeaders();
    void appendsWholeFramesAndKeepsSizes();
    void refusesFilesItCannotAppendTo_data();
    void refusesFilesItCannotAppendTo();
    void writeErrorLeavesValidFile();
    void fillsUpToTheSizeLimit();
    void failsWhenTheFileIsGone_data();
    void failsWhenTheFileIsGone();

private:
    QTemporaryDir dir_;
};

void WavFileTest::parsesHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("recordable");
    // dataOffset is only checked for the valid rows; the invalid rows carry 0.
    QTest::addColumn<int>("dataOffset");

    QTest::newRow("low preset, no samples") << presetHeader(1, 8, 11025) << true << true << 44;
    QTest::newRow("high preset with samples")
        << presetHeader(2, 16, 44100, 8) << true << true << 44;
    QTest::newRow("chunk before the data") << withListChunk() << true << true << 58;
    QTest::newRow("float samples play only") << floatHeader() << true << false << 44;
    // A 24-bit mono header needs a block align of 3 and a byte rate of 48000 × 3 = 144000 to be
    // consistent.
    QTest::newRow("24-bit plays only") << [] {
        QByteArray b = presetHeader(1, 24, 48000);
        put16(b, 32, 3);
        put32(b, 28, 144000);
        return b;
    }() << true << false << 44;

    QTest::newRow("empty") << QByteArray() << false << false << 0;
    QTest::newRow("text") << QByteArray("hello, this is not a sound at all, not at all") << false
                          << false << 0;
    // Cut at 30 bytes, which is inside the format chunk.
    QTest::newRow("truncated header") << presetHeader(1, 8, 11025).left(30) << false << false << 0;
    QTest::newRow("not WAVE") << [] {
        QByteArray b = presetHeader(1, 8, 11025);
        b.replace(8, 4, "AVI ");
        return b;
    }() << false << false << 0;
    QTest::newRow("data size past the end") << patched32(40, 1000) << false << false << 0;
    QTest::newRow("RIFF size past the end") << patched32(4, 5000) << false << false << 0;
    // A chunk size near 2^32 must be refused, not added into a wrapped offset.
    QTest::newRow("huge chunk size") << patched32(16, 0xFFFFFFF0u) << false << false << 0;
    QTest::newRow("format chunk too short") << patched32(16, 8) << false << false << 0;
    QTest::newRow("zero channels") << patched16(22, 0) << false << false << 0;
    QTest::newRow("zero rate") << patched32(24, 0) << false << false << 0;
    QTest::newRow("absurd rate") << patched32(24, 100000000) << false << false << 0;
    // Stereo 16-bit needs a block align of 4.
    QTest::newRow("block align wrong") << patched16(32, 3) << false << false << 0;
    QTest::newRow("compressed format") << patched16(20, 2) << false << false << 0;
    // The header ends right after the format chunk.
    QTest::newRow("no data chunk") << presetHeader(1, 8, 11025).left(36) << false << false << 0;
    QTest::newRow("data before format") << [] {
        QByteArray b = presetHeader(1, 8, 11025);
        b.replace(12, 4, "data");
        return b;
    }() << false << false << 0;
}

// A valid row must parse without throwing, and an invalid one must throw. When an invalid row
// parses, QVERIFY2(valid) fails the row. When a valid row throws, the catch fails it with the
// reason.
void WavFileTest::parsesHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(bool, recordable);
    QFETCH(int, dataOffset);
    try {
        const WavLayout layout = parseWavHeader(bytes, bytes.size());
        QVERIFY2(valid, "accepted a bad header");
        QCOMPARE(layout.isRecordable(), recordable);
        QCOMPARE(layout.dataOffset, dataOffset);
        // In every valid row the data runs to the file's end. For example, the LIST row has 58 + 4
        // = 62 bytes.
        QCOMPARE(layout.dataEnd(), qint64(bytes.size()));
    } catch (const EWavFormatError& e) {
        QVERIFY2(!valid, e.what());
    }
}

// One frame here is 4 bytes. After 3 + 6 bytes, 8 are written and 1 is held. Adding 4 more writes
// 09 0a 0b 0c and holds 0d, giving 3 frames.
void WavFileTest::appendsWholeFramesAndKeepsSizes()
{
    const QString path = dir_.filePath("append.wav");
    QVERIFY(writeFile(path, presetHeader(2, 16, 44100)));
    {
        WavAppender file(path);
        QVERIFY(file.append("\x01\x02\x03", 3)); // less than a frame: held back
        QVERIFY(file.updateSizes());
        QCOMPARE(readWav(path).data.size(), 0);
        QVERIFY(file.append("\x04\x05\x06\x07\x08\x09", 6)); // completes one frame, holds 1 byte
        QVERIFY(file.sync());
        const WavContent wav = readWav(path);
        QVERIFY(wav.valid);
        QCOMPARE(wav.data, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08"));
        QVERIFY(file.append("\x0a\x0b\x0c\x0d", 4));
    } // the destructor writes the sizes
    const WavContent wav = readWav(path);
    QVERIFY(wav.valid);
    QCOMPARE(wav.frames(), 3);
    QCOMPARE(wav.data.right(4), QByteArray("\x09\x0a\x0b\x0c")); // the odd byte is dropped

    WavAppender again(path); // appends after what is there
    QVERIFY(again.append("\x11\x12\x13\x14", 4));
    QVERIFY(again.sync());
    QCOMPARE(readWav(path).frames(), 4);
}

void WavFileTest::refusesFilesItCannotAppendTo_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("float WAV") << floatHeader();
    // The data chunk is not the last chunk, so appended samples would land after the LIST bytes,
    // outside the data.
    QTest::newRow("bytes after the data") << presetHeader(1, 8, 11025, 4) + "LIST";
    QTest::newRow("garbage") << QByteArray(100, 'x');
}

void WavFileTest::refusesFilesItCannotAppendTo()
{
    QFETCH(QByteArray, bytes);
    const QString path = dir_.filePath("refused.wav");
    QVERIFY(writeFile(path, bytes));
    // Refusal happens in the constructor, before anything is written.
    QVERIFY_THROWS_EXCEPTION(EWavFormatError, WavAppender{path});
    QCOMPARE(readFile(path), bytes);
}

// The disk filling up, played by the process's file size limit (which binds root too).
void WavFileTest::writeErrorLeavesValidFile()
{
    const QString path = dir_.filePath("full.wav");
    QVERIFY(writeFile(path, presetHeader(2, 16, 44100)));
    WavAppender file(path);
    const QByteArray block(4000, '\x22');
    {
        // After the first block 1002 bytes fit, which is 250 whole 4-byte frames plus 2 bytes.
        const FileSizeLimit limit(44 + 4000 + 1002); // room for 250.5 frames after one block
        QVERIFY(file.append(block.constData(), block.size()));
        QVERIFY(!file.append(block.constData(), block.size()));
        QVERIFY(!file.errorString().isEmpty());
        QVERIFY(!file.sync());
        QVERIFY(!file.append(block.constData(), 4)); // stays failed
    }
    // This is read while the appender is still open, after the limit has been lifted.
    const WavContent wav = readWav(path);
    QVERIFY(wav.valid);
    QCOMPARE(wav.data.size(), 4000 + 1000); // the torn frame is cut off
}

void WavFileTest::fillsUpToTheSizeLimit()
{
    const QString path = dir_.filePath("limit.wav");
    QVERIFY(writeFile(path, presetHeader(1, 16, 22050)));
    WavAppender file(path);
    // The RIFF size (data + 36) must fit 32 bits, in whole 2-byte frames.
    QCOMPARE(file.room(), quint32(0xFFFFFFFFu - 36 - 1));
    file.setDataLimit(1);
    // A limit below one frame is raised to one frame.
    QCOMPARE(file.room(), 2u); // never less than one frame
    file.setDataLimit(11);
    QCOMPARE(file.room(), 10u); // whole frames
    QVERIFY(file.append("abc", 3));
    // The limit is 10. The 2-byte frame written and the 1 byte held take 3, leaving 7.
    QCOMPARE(file.room(), 7u); // the held half frame counts
    QVERIFY(file.append("defghij", 7));
    // 3 + 7 bytes reach the limit exactly, so nothing is held back.
    QVERIFY(file.isFull());
    QVERIFY(file.sync());
    const WavContent full = readWav(path);
    QVERIFY(full.valid);
    QCOMPARE(full.data, QByteArray("abcdefghij"));
    // A refused append also marks the appender failed. It is not just a short write.
    QVERIFY(!file.append("kl", 2)); // past the limit nothing is written
    QVERIFY(file.failed());
    QCOMPARE(readWav(path).data, full.data);
}

void WavFileTest::failsWhenTheFileIsGone_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("deleted") << false;
    QTest::newRow("replaced by a folder") << true;
}

// Writes into a deleted file succeed, yet nothing of them is kept: the writer must say so.
void WavFileTest::failsWhenTheFileIsGone()
{
    QFETCH(bool, replaced);
    const QString path = dir_.filePath("gone.wav");
    QVERIFY(writeFile(path, presetHeader(1, 8, 11025)));
    WavAppender file(path);
    QVERIFY(file.append("abcd", 4));
    QVERIFY(QFile::remove(path));
    if (replaced)
        QVERIFY(QDir().mkdir(path));
    // In both rows, sync must fail once the name no longer leads to the file the appender opened.
    QVERIFY(!file.sync());
    QVERIFY(file.failed());
    // The failure sticks, so later appends are refused too.
    QVERIFY(!file.append("efgh", 4));
    if (replaced)
        QVERIFY(QDir().rmdir(path));
}

// The tests need no GUI, only a core application.
QTEST_GUILESS_MAIN(WavFileTest)
#include "WavFileTest.moc"
