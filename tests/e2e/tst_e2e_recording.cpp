// The real program records what the sound server hears: a private X display, a private
// PulseAudio server whose default input the test feeds, and the program driven by its hot
// keys from another client's focus.
#include "tests/harness/SoundAppTest.h"
#include "tests/platform/SoundChecks.h"
#include "tests/platform/WavTestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>

namespace
{
constexpr int Deadline = 20000;
}

class TestE2eRecording : public SoundAppTest
{
    Q_OBJECT

    QString recording(int n) const
    {
        return app->programDirectory() + QStringLiteral("Sonvelle%1.wav").arg(n);
    }

    // The program's capture stream on the server, and whether it is corked (paused).
    QString captureStreams() const { return pulse->recordingStreams(); }
    bool capturing() const { return captureStreams().contains(QLatin1String("Corked: no")); }
    bool captureHeld() const
    {
        const QString streams = captureStreams();
        return streams.isEmpty() || !streams.contains(QLatin1String("Corked: no"));
    }

    // Waits until the file's header declares at least `seconds` of sound.
    WavContent waitForSound(const QString& path, double seconds)
    {
        WavContent wav;
        waitUntil(
            [&] {
                wav = readWav(path);
                return wav.seconds() >= seconds;
            },
            Deadline);
        return wav;
    }

    void startRecording()
    {
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
    }

    void feed(PcmGenerator signal, double seconds)
    {
        feeder->feed(std::move(signal), seconds);
        QVERIFY(feeder->waitUntilFed(Deadline));
    }

private slots:
    void initTestCase() { startDisplay(); }
    void init() { startSoundAndProgram(); }
    void cleanup() { endSoundAndProgram(); }

    void recordsAToneInEachQuality_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("rate");
        QTest::newRow("High") << 1 << 2 << 16 << 44100;
        QTest::newRow("Mid") << 2 << 1 << 16 << 22050;
        QTest::newRow("Low") << 3 << 1 << 8 << 11025;
    }

    void recordsAToneInEachQuality()
    {
        QFETCH(int, code);
        storeQuality(code);
        QVERIFY(app->start());
        startRecording();
        feed(sineTone(440), 2.0);
        waitForSound(recording(1), 1.95);
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));

        const WavContent wav = readWav(recording(1));
        QVERIFY(wav.valid);
        QTEST(int(wav.channels), "channels");
        QTEST(int(wav.bits), "bits");
        QTEST(int(wav.rate), "rate");
        QVERIFY2(std::abs(wav.seconds() - 2.0) < 0.1, qPrintable(QString::number(wav.seconds())));
        const double hertz =
            toneFrequency(firstChannel(wav.data, wav.channels, wav.bits), int(wav.rate));
        QVERIFY2(std::abs(hertz - 440) < 440 * 0.02, qPrintable(QString::number(hertz)));
    }

    void pauseKeepsThePausedSpanOut()
    {
        storeQuality(1);
        QVERIFY(app->start());
        startRecording();
        feed(sineTone(440), 1.0);
        waitForSound(recording(1), 0.95);
        app->key(QStringLiteral("ctrl+p"));
        QVERIFY(waitUntil([&] { return captureHeld(); }, Deadline));
        feed(sineTone(880), 1.0);
        app->key(QStringLiteral("ctrl+p"));
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        feed(sineTone(440), 1.0);
        waitForSound(recording(1), 1.95);
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));

        const WavContent wav = readWav(recording(1));
        QVERIFY(wav.valid);
        QVERIFY2(std::abs(wav.seconds() - 2.0) < 0.15, qPrintable(QString::number(wav.seconds())));
        const QList<double> samples = firstChannel(wav.data, wav.channels, wav.bits);
        const double ratio =
            powerAt(samples, int(wav.rate), 880) / powerAt(samples, int(wav.rate), 440);
        QVERIFY2(ratio < 0.005, qPrintable(QString::number(ratio)));
    }

    void killedRecordingKeepsAllButTheLastHalfSecond()
    {
        storeQuality(1);
        QVERIFY(app->start());
        startRecording();
        const qint64 before = feeder->framesFed();
        feed(sineTone(440), 3.0);
        const double fed = double(feeder->framesFed() - before) / pulse->sourceFormat().rate;
        ::kill(pid_t(app->pid()), SIGKILL);
        app->stop();

        // The header may lag the data by up to half a second; what it declares is there.
        const QByteArray bytes = readFile(recording(1));
        QVERIFY(bytes.size() >= 44);
        const quint32 declared = get32(bytes, 40);
        QCOMPARE(get32(bytes, 4), declared + 36);
        QVERIFY(declared <= quint32(bytes.size() - 44));
        const double kept = double(declared) / (44100 * 4);
        QVERIFY2(kept >= fed - 0.5, qPrintable(QStringLiteral("%1 of %2").arg(kept).arg(fed)));
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {recording(1), QStringLiteral("-n"), QStringLiteral("stat")});
        QVERIFY(sox.waitForFinished(10000));
        QCOMPARE(sox.exitCode(), 0);
    }

    void recordAgainKeepsTheFirstFile()
    {
        storeQuality(1);
        QVERIFY(app->start());
        startRecording();
        feed(sineTone(440), 1.0);
        waitForSound(recording(1), 0.95);
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY(waitUntil([&] { return QFile::exists(recording(2)); }, Deadline));
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        feed(sineTone(880), 1.0);
        waitForSound(recording(2), 0.95);
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle2.wav  Saved!")));

        const WavContent first = readWav(recording(1));
        QVERIFY(first.valid);
        QVERIFY2(std::abs(first.seconds() - 1.0) < 0.1,
                 qPrintable(QString::number(first.seconds())));
        const double hertz =
            toneFrequency(firstChannel(first.data, first.channels, first.bits), int(first.rate));
        QVERIFY2(std::abs(hertz - 440) < 440 * 0.02, qPrintable(QString::number(hertz)));
    }

    void noSoundServerGivesTheRecordError()
    {
        pulse->stop();
        QVERIFY(app->start());
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY(waitUntil([&] {
            return !app->xdotool({"search", "--onlyvisible", "--name", "^Error$"}).isEmpty();
        }));
        QVERIFY(app->running());
    }
};

QTEST_GUILESS_MAIN(TestE2eRecording)
#include "tst_e2e_recording.moc"
