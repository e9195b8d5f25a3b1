// The capture's seam: every block captured passes the further sinks as it goes to the file,
// and the file's data goes to the disk while the recording runs, not only at its end.
#include "platform/sound/CaptureWorker.h"
#include "recording/WavHeader.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
constexpr int Deadline = 20000;

// Keeps what passes; can be told to fail.
class RecordingSink : public CaptureSink
{
public:
    QByteArray taken;
    int syncs = 0;
    bool failing = false;

    bool write(const char* data, qsizetype bytes) override
    {
        if (failing)
            return false;
        taken.append(data, bytes);
        return true;
    }
    bool sync() override
    {
        ++syncs;
        return true;
    }
    QString errorString() const override { return QStringLiteral("told to fail"); }
};
} // namespace

class TestCapturePipeline : public QObject
{
    Q_OBJECT

    PulseServer pulse;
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

    void sinksSeeWhatTheFileGetsAndAreSynced()
    {
        const QString path = dir.filePath(QStringLiteral("tap.wav"));
        createwav(HighQuality, path);
        CaptureWorker worker(std::make_unique<WavAppender>(path));
        auto tap = std::make_shared<RecordingSink>();
        auto failing = std::make_shared<RecordingSink>();
        failing->failing = true;
        worker.addSink(tap);
        worker.addSink(failing);
        QCOMPARE(worker.start(), QString());

        const qint64 before = feeder->framesFed();
        feeder->feed(sampleCounter(), 2.5);
        QVERIFY(feeder->waitUntilFed(Deadline));
        const qint64 fed = feeder->framesFed() - before;
        QTRY_VERIFY_WITH_TIMEOUT(readWav(path).frames() >= fed, Deadline);
        // Synced once the recording has run for its sync interval, without a Save.
        QTRY_VERIFY_WITH_TIMEOUT(tap->syncs >= 1, Deadline);
        QCOMPARE(worker.finish(), QString());

        const WavContent wav = readWav(path);
        QCOMPARE(qint64(wav.frames()), fed);
        QCOMPARE(counterBreaks(wav.data, 2), 0);
        QCOMPARE(tap->taken, wav.data);
        QCOMPARE(failing->syncs, 0); // let go at its first failure
    }

    // "mic+system": the sinks get the mix of the input and what the output plays, as the
    // file does.
    void sinksSeeTheMixOfInputAndSystemSound()
    {
        const QString path = dir.filePath(QStringLiteral("mix.wav"));
        createwav(HighQuality, path);
        CaptureWorker worker(std::make_unique<WavAppender>(path),
                             RecordSource{RecordSource::Kind::MicAndSystem, {}});
        auto tap = std::make_shared<RecordingSink>();
        worker.addSink(tap);
        QCOMPARE(worker.start(), QString());

        const QString played = dir.filePath(QStringLiteral("played.wav"));
        const PcmFormat format{44100, 2};
        QVERIFY(writeFile(played, pcmWav(2, 44100, sineTone(660, 0.4)(format, 0, 3 * 44100))));
        QProcess paplay;
        paplay.start(QStringLiteral("paplay"), {played});
        QVERIFY(paplay.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!tap->taken.isEmpty(), Deadline); // the output's sound runs
        feeder->feed(sineTone(440, 0.4), 1.0);
        QVERIFY(feeder->waitUntilFed(Deadline));
        QVERIFY(paplay.waitForFinished(Deadline));
        QCOMPARE(worker.finish(), QString());

        const WavContent wav = readWav(path);
        QCOMPARE(tap->taken, wav.data);
        const QList<double> samples = firstChannel(wav.data, 2, 16);
        int both = 0; // quarter seconds with both tones at full strength
        for (qsizetype at = 0; at + 44100 / 4 <= samples.size(); at += 44100 / 4) {
            const QList<double> quarter = samples.mid(at, 44100 / 4);
            both += powerAt(quarter, 44100, 440) > 0.03 && powerAt(quarter, 44100, 660) > 0.03;
        }
        QVERIFY2(both >= 3, qPrintable(QString::number(both)));
    }
};

QTEST_GUILESS_MAIN(TestCapturePipeline)
#include "tst_capturepipeline.moc"
