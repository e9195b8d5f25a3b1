// The sound server going away in the middle of a recording.
#include "platform/MediaPlayer.h"
#include "recording/WavHeader.h"
#include "tests/harness/PulseServer.h"
#include "tests/platform/SoundChecks.h"
#include "tests/platform/WavTestFiles.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{

constexpr int Deadline = 20000;

} // namespace

class ServerLossTest : public QObject
{
    Q_OBJECT
private slots:
    void serverGoingAwayCompletesTheFile();
};

void ServerLossTest::serverGoingAwayCompletesTheFile()
{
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
    {
        PcmFeeder feeder(server.fifoPath(), server.sourceFormat());
        feeder.feed(sampleCounter(), 1.0);
        QVERIFY(feeder.waitUntilFed(Deadline));
        QVERIFY(waitForSound(path, Deadline, 1.0).valid);
    }
    server.stop();
    QVERIFY(failed.wait(Deadline));

    const WavContent wav = readWav(path);
    QVERIFY(wav.valid);
    QCOMPARE(wav.seconds(), 1.0);
    QCOMPARE(counterBreaks(wav.data, wav.channels), 0);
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
