// The real program records what the sound server hears: a private X display, a private
// PulseAudio server whose default input the test feeds, and the program driven by its hot
// keys from another client's focus.
#include "tests/harness/FocusedClient.h"
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace
{
constexpr int Deadline = 20000;
}

class TestE2eRecording : public SoundAppTest
{
    Q_OBJECT

    FocusedClient other;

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

    // The program, with another client holding the focus its hot keys come through.
    void startProgram()
    {
        QVERIFY(app->start());
        QVERIFY(other.start(*app));
    }

private slots:
    void initTestCase() { startDisplay(); }
    void init() { startSoundAndProgram(); }
    void cleanup()
    {
        other.stop();
        endSoundAndProgram();
    }

    // The stored quality chooses the recording's format; what each format records is the
    // device's part (tst_mediaplayer).
    void storedQualityChoosesTheFormat_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("rate");
        QTest::newRow("High") << 1 << 2 << 16 << 44100;
        QTest::newRow("Mid") << 2 << 1 << 16 << 22050;
        QTest::newRow("Low") << 3 << 1 << 8 << 11025;
    }

    void storedQualityChoosesTheFormat()
    {
        QFETCH(int, code);
        storeQuality(code);
        startProgram();
        startRecording();
        feed(sineTone(440), 0.3); // a recording stopped before any sound leaves no file
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));

        const WavContent wav = readWav(recording(1));
        QVERIFY(wav.valid);
        QTEST(int(wav.channels), "channels");
        QTEST(int(wav.bits), "bits");
        QTEST(int(wav.rate), "rate");
    }

    // Ctrl+P pauses and resumes from another client's focus, which never sees the keys. What
    // a pause keeps out of the file is the device's part (tst_mediaplayer).
    void ctrlPPausesAndResumesWhileAnotherClientHasFocus()
    {
        storeQuality(1);
        startProgram();
        startRecording();
        app->key(QStringLiteral("ctrl+p"));
        QVERIFY(waitUntil([&] { return captureHeld(); }, Deadline));
        app->key(QStringLiteral("ctrl+p"));
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        feed(sineTone(440), 0.3); // a recording stopped before any sound leaves no file
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
        const QString saw = other.sawUpToNow(*app);
        QVERIFY(!saw.isNull());
        QVERIFY2(saw.contains(QLatin1String("keysym 0xffe3, Control_L)")), qPrintable(saw));
        for (const char* key : {"keysym 0x70, p)", "keysym 0x72, r)", "keysym 0x73, s)"})
            QVERIFY2(!saw.contains(QLatin1String(key)), qPrintable(saw));
    }

    // Killed with sound in flight at several moments: the header declares an unbroken run of
    // the fed counter from the recording's start, lagging the kill by half a second at most.
    void killedRecordingKeepsAllButTheLastHalfSecond_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("0.7 s") << 0.7;
        QTest::newRow("1.5 s") << 1.5;
        QTest::newRow("2.5 s") << 2.5;
    }

    void killedRecordingKeepsAllButTheLastHalfSecond()
    {
        QFETCH(double, seconds);
        storeQuality(1);
        startProgram();
        startRecording();
        const qint64 before = feeder->framesFed();
        feed(sampleCounter(), seconds);
        const qint64 fed = feeder->framesFed() - before;
        ::kill(pid_t(app->pid()), SIGKILL);
        app->stop();

        const QByteArray bytes = readFile(recording(1));
        QVERIFY(bytes.size() >= 44);
        const quint32 declared = get32(bytes, 40);
        QCOMPARE(get32(bytes, 4), declared + 36);
        QVERIFY(declared <= quint32(bytes.size() - 44));
        const qint64 kept = declared / 4;
        QVERIFY2(kept >= fed - 44100 / 2 && kept <= fed,
                 qPrintable(QStringLiteral("%1 of %2 frames").arg(kept).arg(fed)));
        VERIFY_COUNTER_RUN(bytes.mid(44, declared), 2, before, kept);
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {recording(1), QStringLiteral("-n"), QStringLiteral("stat")});
        QVERIFY(sox.waitForFinished(10000));
        QCOMPARE(sox.exitCode(), 0);
    }

    void recordAgainKeepsTheFirstFile()
    {
        storeQuality(1);
        startProgram();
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

    // A file size limit (ulimit -f) reached while recording: the write fails, the recording
    // ends as "Record Error" and its file is whole up to the limit; the program goes on.
    void fileSizeLimitGivesTheRecordError()
    {
        constexpr rlim_t Limit = 200 * 1024;
        storeQuality(1);
        startProgram();
        const rlimit limit{Limit, Limit};
        QCOMPARE(::prlimit(pid_t(app->pid()), RLIMIT_FSIZE, &limit, nullptr), 0);
        startRecording();
        feed(sineTone(440), 3.0);
        QVERIFY(
            app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Record Error"), Deadline));
        QVERIFY(app->running());
        const WavContent wav = readWav(recording(1));
        QVERIFY(wav.valid);
        QVERIFY2(wav.seconds() > 0.5, qPrintable(QString::number(wav.seconds())));
        QVERIFY(QFileInfo(recording(1)).size() <= qint64(Limit));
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
