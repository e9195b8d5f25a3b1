// A mono recording (qualities 中 and 低) of loud stereo sound has the level of the sound, on
// PulseAudio and on PipeWire alike: its channels are averaged, with no gain that would clip.
// The harness's server is either (SONVELLE_SOUND_SERVER); CTest runs this on both.
#include "platform/sound/CaptureWorker.h"
#include "recording/WavHeader.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int Deadline = 30000;
constexpr double ToneDbfs = -0.8;
constexpr double Hertz = 1000;
const PcmFormat Played{44100, 2};

// The level of a steady tone in dBFS of its peak: the median RMS of 20 ms windows (20 whole
// periods each), so that silence a server puts between blocks does not count, times √2.
double toneLevel(const QList<double>& samples, int rate)
{
    const qsizetype window = rate / 50;
    QList<double> levels;
    for (qsizetype at = 0; at + window <= samples.size(); at += window) {
        double sum = 0;
        for (qsizetype i = at; i < at + window; ++i)
            sum += samples[i] * samples[i];
        levels.append(std::sqrt(2 * sum / double(window)));
    }
    if (levels.isEmpty())
        return -200;
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return 20 * std::log10(std::max(1e-10, levels[levels.size() / 2]));
}

// Samples at either end of the scale.
qsizetype atFullScale(const QByteArray& data, int bits)
{
    qsizetype count = 0;
    for (double x : firstChannel(data, 1, bits))
        count += x >= (bits == 8 ? 127 / 128.0 : 32767 / 32768.0) || x <= -1.0;
    return count;
}
} // namespace

class TestMonoLevel : public QObject
{
    Q_OBJECT

    PulseServer pulse{Played};
    std::unique_ptr<PcmFeeder> feeder;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(pulse.start(&error), qPrintable(error));
        pulse.applyToProcessEnvironment();
        feeder = std::make_unique<PcmFeeder>(pulse.fifoPath(), pulse.sourceFormat());
    }

    void stereoToneKeepsItsLevel_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("system");
        for (const QualityPreset* preset : {&MidQuality, &LowQuality}) {
            const QByteArray bits = QByteArray::number(preset->bitsPerSample) + " bit";
            QTest::newRow(("input, " + bits).constData()) << preset->code << false;
            QTest::newRow(("system sound, " + bits).constData()) << preset->code << true;
        }
    }

    // A −0.8 dBFS tone in both channels, from the default input (the pipe source) or played
    // to the output and recorded from its monitor.
    void stereoToneKeepsItsLevel()
    {
        QFETCH(int, quality);
        QFETCH(bool, system);
        const QualityPreset& preset = *qualityByCode(quality);
        const QString path = dir.filePath(QStringLiteral("q%1-%2.wav").arg(quality).arg(system));
        createwav(preset, path);
        const RecordSource source{
            system ? RecordSource::Kind::System : RecordSource::Kind::DefaultInput, {}};
        CaptureWorker worker(std::make_unique<WavAppender>(path), source);
        QCOMPARE(worker.start(), QString());

        const double amplitude = std::pow(10, ToneDbfs / 20);
        QProcess paplay;
        if (system) {
            const QString played = dir.filePath(QStringLiteral("played.wav"));
            QVERIFY(
                writeFile(played, pcmWav(2, Played.rate,
                                         sineTone(Hertz, amplitude)(Played, 0, 2 * Played.rate))));
            paplay.start(QStringLiteral("paplay"), {played});
            QVERIFY(paplay.waitForStarted(5000));
            QVERIFY(paplay.waitForFinished(Deadline));
        } else {
            // As fast as the source takes it: PipeWire's, on its graph's clock, never runs dry.
            feeder->feed(sineTone(Hertz, amplitude), 2.0, false);
            QVERIFY(feeder->waitUntilFed(Deadline));
        }
        // A second of the tone in the file, whatever the server's latency.
        QTRY_VERIFY_WITH_TIMEOUT(
            trimSilence(firstChannel(readWav(path).data, 1, preset.bitsPerSample)).size() >=
                qsizetype(preset.sampleRate),
            Deadline);
        QCOMPARE(worker.finish(), QString());

        const WavContent wav = readWav(path);
        QCOMPARE(wav.channels, quint16(1));
        const QList<double> tone = trimSilence(firstChannel(wav.data, 1, preset.bitsPerSample));
        const double level = toneLevel(tone, int(preset.sampleRate));
        QVERIFY2(std::abs(level - ToneDbfs) <= 0.5,
                 qPrintable(QStringLiteral("the tone recorded at %1 dBFS").arg(level)));
        QCOMPARE(atFullScale(wav.data, preset.bitsPerSample), 0);
    }
};

QTEST_GUILESS_MAIN(TestMonoLevel)
#include "tst_sound_monolevel.moc"
