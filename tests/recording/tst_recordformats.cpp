// The recording formats' encoders as the capture feeds them: a tone in 50 ms blocks through
// the sink, decoded again by libsndfile, for every format and quality; and what a killed
// recording leaves on the disk.
#include "platform/encoding/CrashRepair.h"
#include "platform/sound/EncoderSink.h"
#include "recording/NextFreeName.h"
#include "recording/RecordFormat.h"
#include "tests/harness/DecodedSound.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

Q_DECLARE_METATYPE(RecordFormat)

namespace
{

WavLayout layoutOf(const QualityPreset& quality)
{
    WavLayout layout;
    layout.formatTag = 1;
    layout.channels = quality.channels;
    layout.sampleRate = quality.sampleRate;
    layout.bitsPerSample = quality.bitsPerSample;
    layout.blockAlign = quint16(quality.channels * quality.bitsPerSample / 8);
    return layout;
}

// frames of a 440 Hz tone at half scale from frame `from` on, as the capture delivers it.
QByteArray tone(const WavLayout& layout, qint64 from, qint64 frames)
{
    QByteArray pcm;
    pcm.reserve(frames * layout.blockAlign);
    for (qint64 i = from; i < from + frames; ++i) {
        const double v =
            0.5 * std::sin(2 * std::numbers::pi * 440.0 * double(i) / layout.sampleRate);
        for (int c = 0; c < layout.channels; ++c) {
            if (layout.bitsPerSample == 8) {
                pcm.append(char(quint8(128 + std::lround(v * 127))));
            } else {
                const qint16 s = qint16(std::lround(v * 32767));
                pcm.append(char(s & 0xff));
                pcm.append(char((s >> 8) & 0xff));
            }
        }
    }
    return pcm;
}

// The tone's frequency from the zero crossings of the middle half, and its RMS there.
void measure(const DecodedSound& d, double* hz, double* rms)
{
    const size_t from = d.first.size() / 4, to = d.first.size() * 3 / 4;
    int crossings = 0;
    double sum = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if ((d.first[i - 1] < 0) != (d.first[i] < 0))
            ++crossings;
        sum += double(d.first[i]) * d.first[i];
    }
    *hz = crossings / 2.0 / (double(to - from) / d.rate);
    *rms = std::sqrt(sum / double(to - from));
}

// One codec frame, in seconds: what the decoded length may differ by.
double codecFrame(TargetFormat format, int rate)
{
    switch (format) {
    case TargetFormat::Opus:
        return 0.020;
    case TargetFormat::Mp3:
        return (rate >= 32000 ? 1152.0 : 576.0) / rate;
    case TargetFormat::Ogg:
        return 2048.0 / rate;
    default:
        return 4608.0 / rate;
    }
}

constexpr int BlockMs = 50;

// Feeds seconds of the tone in capture-sized blocks, syncing every 2 s as the capture does.
void feed(EncoderSink& sink, const WavLayout& layout, double seconds)
{
    const qint64 total = qint64(seconds * layout.sampleRate);
    const qint64 block = layout.sampleRate * BlockMs / 1000;
    for (qint64 at = 0; at < total; at += block) {
        const QByteArray pcm = tone(layout, at, qMin(block, total - at));
        QVERIFY2(sink.write(pcm.constData(), pcm.size()), qPrintable(sink.errorString()));
        if ((at / block) % 38 == 37)
            QVERIFY(sink.sync());
    }
}

} // namespace

class TestRecordFormats : public QObject
{
    Q_OBJECT
private slots:
    void settingsRoundTrip_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("extension");
        QTest::newRow("missing or empty") << ""
                                          << ".wav";
        QTest::newRow("flac") << "flac"
                              << ".flac";
        QTest::newRow("opus") << "opus"
                              << ".opus";
        QTest::newRow("mp3") << "mp3"
                             << ".mp3";
        QTest::newRow("ogg") << "ogg"
                             << ".ogg";
        QTest::newRow("unknown") << "aiff"
                                 << ".wav";
        QTest::newRow("other case") << "FLAC"
                                    << ".wav";
    }
    void settingsRoundTrip()
    {
        QFETCH(QString, stored);
        QFETCH(QString, extension);
        const RecordFormat format = recordFormatFromSetting(stored);
        QCOMPARE(recordFormatExtension(format), extension);
        if (extension != QLatin1String(".wav"))
            QCOMPARE(recordFormatSetting(format), stored);
        else
            QCOMPARE(recordFormatSetting(format), QString());
    }

    // The bitrates per quality: one table, every quality of every format set.
    void qualityTable()
    {
        const QList<RecordFormat> formats = recordFormats();
        QCOMPARE(formats.size(), 5);
        QVERIFY(!recordEncoding(formats[0], HighQuality));
        const int expected[4][3] = {{5, 5, 5}, {128, 48, 24}, {192, 64, 32}, {6, 3, 1}};
        for (int f = 1; f < 5; ++f)
            for (size_t q = 0; q < QualityPresets.size(); ++q) {
                const auto settings = recordEncoding(formats[f], QualityPresets[q]);
                QVERIFY(settings);
                QCOMPARE(settings->quality, expected[f - 1][q]);
                QVERIFY(!settings->variableBitrate);
            }
    }

    // Numbers are shared by the five formats: a FLAC after "Sonvelle2.opus" is number 3.
    void numbersAcrossFormats()
    {
        const QSet<QString> taken{"/r/Sonvelle1.wav", "/r/Sonvelle2.opus"};
        int counter = 0;
        QCOMPARE(nextFreeOutputName(
                     "/r/Sonvelle.wav", counter,
                     [&](const QString& path) { return taken.contains(path); }, ".flac"),
                 QStringLiteral("/r/Sonvelle3.flac"));
        QCOMPARE(counter, 3);
        counter = 0;
        QCOMPARE(nextFreeOutputName("/r/Sonvelle.wav", counter,
                                    [&](const QString& path) { return taken.contains(path); }),
                 QStringLiteral("/r/Sonvelle3.wav"));
    }

    void encodesTheTone_data() { table(); }
    // While recording, the file on the disk (what kill -9 leaves) decodes to all but the last
    // 100 ms of what was fed, and once repaired states its length; completed, the file decodes
    // to the tone, as long as what was fed to within a codec frame.
    void encodesTheTone()
    {
        QFETCH(RecordFormat, format);
        QFETCH(int, quality);
        const QualityPreset& preset = QualityPresets[size_t(quality)];
        const WavLayout layout = layoutOf(preset);
        QTemporaryDir dir;
        const QString name = dir.filePath("take" + recordFormatExtension(format));
        QFile(name).open(QIODevice::WriteOnly);
        QString error;
        auto sink = EncoderSink::open(name, layout, *recordEncoding(format, preset), &error);
        QVERIFY2(sink, qPrintable(error));
        const double seconds = 2.5;
        feed(*sink, layout, seconds);

        const QString left = dir.filePath("left" + recordFormatExtension(format));
        QVERIFY(QFile::copy(name, left));
        const DecodedSound killed = decodeSound(left);
        QVERIFY(killed.opened);
        QVERIFY2(
            killed.seconds() >= seconds - 0.1,
            qPrintable(
                QStringLiteral("%1 s of %2 s at the kill").arg(killed.seconds()).arg(seconds)));
        const RepairOutcome repair = repairRecording(left);
        QVERIFY(repair != RepairOutcome::Unrepairable);
        const DecodedSound repaired = decodeSound(left);
        QCOMPARE(repaired.first, killed.first);
        if (format.encoded != TargetFormat::Mp3)
            QCOMPARE(repaired.declared, repaired.frames());

        QVERIFY2(sink->complete(), qPrintable(sink->errorString()));
        sink.reset();
        const DecodedSound d = decodeSound(name);
        QVERIFY(d.opened);
        const double frame = codecFrame(*format.encoded, int(preset.sampleRate));
        QVERIFY2(std::abs(d.seconds() - seconds) <= frame,
                 qPrintable(QStringLiteral("%1 s decoded of %2 s").arg(d.seconds()).arg(seconds)));
        double hz = 0, rms = 0;
        measure(d, &hz, &rms);
        QVERIFY2(std::abs(hz - 440) < 5, qPrintable(QString::number(hz)));
        QVERIFY2(rms > 0.3 && rms < 0.4, qPrintable(QString::number(rms)));
        QCOMPARE(repairRecording(name), RepairOutcome::NothingToDo);
    }

private:
    void table()
    {
        QTest::addColumn<RecordFormat>("format");
        QTest::addColumn<int>("quality");
        for (const RecordFormat& format : recordFormats()) {
            if (!format.encoded)
                continue;
            for (size_t q = 0; q < QualityPresets.size(); ++q)
                QTest::addRow("%s %s", qPrintable(recordFormatSetting(format)),
                              QualityPresets[q].button)
                    << format << int(q);
        }
    }
};

QTEST_GUILESS_MAIN(TestRecordFormats)
#include "tst_recordformats.moc"
