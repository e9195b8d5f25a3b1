// Playing the current file while the sound server comes and goes: the real program on a private
// X display and a private PulseAudio server, heard on the server's null sink.
#include "tests/e2e/WindowProbe.h"
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace
{
constexpr int Deadline = 20000;
constexpr double ToneSeconds = 1.0;
const PcmFormat Heard{44100, 2};

// A 16-bit stereo WAV of a 440 Hz tone.
QByteArray toneWav()
{
    return pcmWav(quint16(Heard.channels), quint32(Heard.rate),
                  sineTone(440)(Heard, 0, int(ToneSeconds * Heard.rate)));
}
} // namespace

class TestE2ePlayback : public SoundAppTest
{
    Q_OBJECT

    QTemporaryDir dir;

    void click(QPoint at) { clickIn(*app, at); }
    bool indicatorShown() { return playIndicatorLit(*app, dir); }

    // Clicks Play and checks that the whole tone reaches the server's output.
    void playIsHeard()
    {
        MonitorRecorder monitor(pulse->environment(), pulse->sinkMonitor(), Heard);
        QVERIFY(monitor.start());
        QVERIFY(waitUntil([&] { return !pulse->recordingStreams().trimmed().isEmpty(); }));
        click(PlayButton);
        QVERIFY2(waitUntil([&] { return indicatorShown(); }, Deadline),
                 qPrintable(app->errorOutput()));
        const int wholeTone = int(0.9 * ToneSeconds * Heard.rate);
        QVERIFY2(
            waitUntil([&] { return loudness(monitor.recorded(), 2).loud > wholeTone; }, Deadline),
            qPrintable(app->errorOutput()));
        const double hertz =
            toneFrequency(trimSilence(firstChannel(monitor.recorded(), 2, 16)), Heard.rate);
        QVERIFY2(std::abs(hertz - 440) < 440 * 0.02, qPrintable(QString::number(hertz)));
    }

private slots:
    void initTestCase()
    {
        startDisplay();
        QVERIFY(dir.isValid());
    }

    void init()
    {
        startSoundAndProgram();
        const QString tone = dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(writeFile(tone, toneWav()));
        QVERIFY(writeSettingsFile(app->home(), "\"Quality\"=dword:00000001\n\"FilePath\"=\"" +
                                                   tone.toUtf8() + "\""));
    }

    void cleanup() { endSoundAndProgram(); }

    // The server killed and started again on the same address while the window stays open:
    // the next Play is heard on the new server.
    void playIsHeardOnARestartedServer()
    {
        QVERIFY(app->start());
        playIsHeard();
        click(PlayButton); // the second click ends the playback
        QVERIFY(waitUntil([&] { return !indicatorShown(); }, Deadline));

        QVERIFY(::kill(pid_t(pulse->pid()), SIGKILL) == 0);
        pulse->stop();
        QString error;
        QVERIFY2(pulse->start(&error), qPrintable(error));
        playIsHeard();
        QVERIFY(app->running());
    }
};

QTEST_GUILESS_MAIN(TestE2ePlayback)
#include "tst_e2e_playback.moc"
