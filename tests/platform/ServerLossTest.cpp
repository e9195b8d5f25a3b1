// The sound server going away in the middle of a recording.
#include "platform/sound/MediaPlayer.h"
#include "recording/WavHeader.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace
{

constexpr int Deadline = 20000;
constexpr int Rate = 44100; // the High quality and the source's format
// The feeder writes 20 ms at a time: the server may not have read the last chunk or two of
// the FIFO when it goes.
constexpr int FeedChunk = Rate / 50;
// The loss of the server is seen when its socket closes: the file is complete well within this.
constexpr int CompletionBoundMs = 2000;

} // namespace

class ServerLossTest : public QObject
{
    Q_OBJECT
private slots:
    void serverGoingAwayCompletesTheFile_data();
    void serverGoingAwayCompletesTheFile();
};

void ServerLossTest::serverGoingAwayCompletesTheFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("inFlight"); // killed while sound is still being fed
    QTest::newRow("SIGTERM, all on disk") << int(SIGTERM) << false;
    QTest::newRow("SIGKILL, all on disk") << int(SIGKILL) << false;
    QTest::newRow("SIGTERM, sound in flight") << int(SIGTERM) << true;
    QTest::newRow("SIGKILL, sound in flight") << int(SIGKILL) << true;
}

void ServerLossTest::serverGoingAwayCompletesTheFile()
{
    QFETCH(int, signal);
    QFETCH(bool, inFlight);
    QTemporaryDir dir;
    PulseServer server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    server.applyToProcessEnvironment();
    const QString path = dir.filePath("lost.wav");
    createwav(HighQuality, path);

    TMediaPlayer player;
    QSignalSpy failed(&player, &TMediaPlayer::recordingFailed);
    player.setFileName(path);
    player.Open();
    player.StartRecording();
    qint64 fedAtKill = 0;
    qint64 fedAtEnd = 0;
    QElapsedTimer sinceKill;
    {
        PcmFeeder feeder(server.fifoPath(), server.sourceFormat());
        if (inFlight) {
            feeder.feed(sampleCounter(), 1.0);
            QTRY_VERIFY_WITH_TIMEOUT(feeder.framesFed() >= Rate * 4 / 10, Deadline);
        } else {
            feeder.feed(sampleCounter(), 0.5);
            QVERIFY(feeder.waitUntilFed(Deadline));
            QVERIFY(waitForSound(path, Deadline, 0.5).valid);
        }
        fedAtKill = feeder.framesFed();
        QCOMPARE(::kill(pid_t(server.pid()), signal), 0);
        sinceKill.start();
        QVERIFY(failed.wait(CompletionBoundMs));
        fedAtEnd = feeder.framesFed(); // the feed fails once the server is gone
    }
    QVERIFY2(sinceKill.elapsed() <= CompletionBoundMs,
             qPrintable(QString::number(sinceKill.elapsed())));
    server.stop();

    // The file is complete: an unbroken run of the counter from the recording's start, all
    // that was fed when the server was still there to take it.
    const WavContent wav = readWav(path);
    QVERIFY(wav.valid);
    if (inFlight) {
        QVERIFY2(
            wav.frames() >= fedAtKill - FeedChunk * 2 && wav.frames() <= fedAtEnd,
            qPrintable(
                QStringLiteral("%1 frames, %2 fed at the kill").arg(wav.frames()).arg(fedAtKill)));
        VERIFY_COUNTER_RUN(wav.data, wav.channels, 0, wav.frames());
    } else {
        VERIFY_COUNTER_RUN(wav.data, wav.channels, 0, fedAtKill);
    }
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player.Save());
    player.Close();
    QCOMPARE(failed.count(), 1); // reported once
    QCOMPARE(readWav(path).data, wav.data);

    // Without a server a new recording cannot start, and says so.
    const QString next = dir.filePath("next.wav");
    createwav(HighQuality, next);
    player.setFileName(next);
    player.Open();
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player.StartRecording());
    player.Close();
}

QTEST_GUILESS_MAIN(ServerLossTest)
#include "ServerLossTest.moc"
