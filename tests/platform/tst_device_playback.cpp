// Playing a file back on a private PulseAudio server that stops answering, goes away and comes
// back, heard on its null sink's monitor.
#include "platform/sound/MediaPlayer.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <future>

namespace
{

constexpr int Deadline = 20000;
// The window gives a command that talks to the sound server this long.
constexpr int ServerLimitMs = 2500;
const PcmFormat Heard{44100, 2};
// Of a sine tone at half scale, this share of the samples is louder than loudness()'s floor.
constexpr double LoudShare = 0.93;

QByteArray toneWav(double seconds)
{
    return pcmWav(quint16(Heard.channels), quint32(Heard.rate),
                  sineTone(440)(Heard, 0, int(seconds * Heard.rate)));
}

} // namespace

class TestPulsePlayback : public QObject
{
    Q_OBJECT

    PulseServer server_;
    QTemporaryDir dir_;

    QString tone(double seconds)
    {
        const QString path = dir_.filePath(QStringLiteral("tone%1.wav").arg(seconds));
        return writeFile(path, toneWav(seconds)) ? path : QString();
    }
    std::unique_ptr<MonitorRecorder> listen()
    {
        auto monitor =
            std::make_unique<MonitorRecorder>(server_.environment(), server_.sinkMonitor(), Heard);
        if (!monitor->start() ||
            !QTest::qWaitFor([&] { return !server_.recordingStreams().trimmed().isEmpty(); },
                             Deadline))
            return nullptr;
        return monitor;
    }
    static int loudFrames(MonitorRecorder& monitor)
    {
        return loudness(monitor.recorded(), Heard.channels).loud;
    }
    QString playbackStreams() const { return server_.pactl({"list", "sink-inputs"}); }

private slots:
    void initTestCase();
    void cleanup();
    void playOnAStoppedServerFailsInTime();
    void commandsAfterPauseGoOnWhereItStopped_data();
    void commandsAfterPauseGoOnWhereItStopped();
    void playAfterTheServerCameBackIsHeard();
};

void TestPulsePlayback::initTestCase()
{
    QVERIFY(dir_.isValid());
    QString error;
    QVERIFY2(server_.start(&error), qPrintable(error));
    server_.applyToProcessEnvironment();
}

void TestPulsePlayback::cleanup()
{
    ::kill(pid_t(server_.pid()), SIGCONT);
}

// The server takes the connection and never answers: Play says so within the window's limit.
void TestPulsePlayback::playOnAStoppedServerFailsInTime()
{
    const QString path = tone(0.5);
    QVERIFY(::kill(pid_t(server_.pid()), SIGSTOP) == 0);
    auto played = std::async(std::launch::async, [path] {
        TMediaPlayer player;
        player.setFileName(path);
        player.Open();
        try {
            player.Play();
        } catch (const EMCIDeviceError& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    });
    const bool inTime =
        played.wait_for(std::chrono::milliseconds(ServerLimitMs)) == std::future_status::ready;
    ::kill(pid_t(server_.pid()), SIGCONT); // lets a Play that hangs end, so the test can
    QVERIFY(inTime);
    const QString error = played.get();
    QVERIFY2(error.contains(QLatin1String("does not answer")), qPrintable(error));
}

void TestPulsePlayback::commandsAfterPauseGoOnWhereItStopped_data()
{
    using Command = std::function<void(TMediaPlayer&)>;
    QTest::addColumn<Command>("goOn");
    QTest::newRow("Play") << Command([](TMediaPlayer& p) { p.Play(); });
    QTest::newRow("Pause again") << Command([](TMediaPlayer& p) { p.Pause(); });
    QTest::newRow("Resume") << Command([](TMediaPlayer& p) { p.Resume(); });
}

// Paused, the stream is corked and nothing is lost; going on plays the rest, not the start.
void TestPulsePlayback::commandsAfterPauseGoOnWhereItStopped()
{
    using Command = std::function<void(TMediaPlayer&)>;
    QFETCH(Command, goOn);
    constexpr double Seconds = 2.0;
    const std::unique_ptr<MonitorRecorder> monitor = listen();
    QVERIFY(monitor);
    TMediaPlayer player;
    player.setFileName(tone(Seconds));
    player.Open();
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(loudFrames(*monitor) > Heard.rate / 4, Deadline);
    player.Pause();
    QTRY_VERIFY_WITH_TIMEOUT(playbackStreams().contains(QLatin1String("Corked: yes")), Deadline);
    QVERIFY(loudFrames(*monitor) < Seconds * LoudShare * Heard.rate * 0.9);

    goOn(player);
    QTRY_VERIFY_WITH_TIMEOUT(playbackStreams().contains(QLatin1String("Corked: no")), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(loudness(monitor->recorded(), 2).quietAtEnd > Heard.rate / 4 &&
                                 loudFrames(*monitor) > Seconds * LoudShare * Heard.rate * 0.9,
                             Deadline);
    const int heard = loudFrames(*monitor);
    QVERIFY2(heard < Seconds * LoudShare * Heard.rate * 1.05, qPrintable(QString::number(heard)));
    player.Close();
}

// The server goes away in the middle of a playback and a new one starts at the same address:
// the next Play on the open device is heard there.
void TestPulsePlayback::playAfterTheServerCameBackIsHeard()
{
    TMediaPlayer player;
    player.setFileName(tone(3.0));
    player.Open();
    {
        const std::unique_ptr<MonitorRecorder> monitor = listen();
        QVERIFY(monitor);
        player.Play();
        QTRY_VERIFY_WITH_TIMEOUT(loudFrames(*monitor) > Heard.rate / 4, Deadline);
    }
    QVERIFY(::kill(pid_t(server_.pid()), SIGKILL) == 0);
    server_.stop();
    QString error;
    QVERIFY2(server_.start(&error), qPrintable(error));

    const std::unique_ptr<MonitorRecorder> monitor = listen();
    QVERIFY(monitor);
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(loudFrames(*monitor) > Heard.rate / 2, Deadline);
    const double hertz =
        toneFrequency(trimSilence(firstChannel(monitor->recorded(), 2, 16)), Heard.rate);
    QVERIFY2(std::abs(hertz - 440) < 440 * 0.02, qPrintable(QString::number(hertz)));
    player.Close();
}

QTEST_GUILESS_MAIN(TestPulsePlayback)
#include "tst_device_playback.moc"
