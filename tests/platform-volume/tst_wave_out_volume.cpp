/*
 * Runs waveOutSetVolume and waveOutGetVolume against a PulseServer of the test's own. initTestCase
 * starts the server and exports its address to this process. init makes testSink the default again
 * at full volume on both channels, so each test starts the same whatever the one before it
 * changed. The tests cover levels that read back unchanged, volumes set through pactl, a mono
 * sink, a stopped server and a missing one, the last two within time limits.
 */
#include "SinkVolume.h"
#include "platform/sound/PulseStereoVolume.h"
#include "platform/sound/WaveOutVolume.h"

#include <QElapsedTimer>
#include <QTest>

#include <signal.h>

// The volume functions against a real sound server of the test's own.
class TestWaveOutVolume : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void writtenLevelsReadBack_data();
    void writtenLevelsReadBack();
    void readsVolumeSetElsewhere();
    void monoSinkTakesTheLeftLevel();
    void stuckServerCostsOnlyAMoment();
    void noServerFailsQuickly();

private:
    PulseServer server_;
};

namespace
{

// Each volume call may take up to 1000 ms; slackMs covers scheduling, so a stopped server allows 2
// × 1000 + 1500 = 3500 ms.
constexpr qint64 callBudgetMs = 1000;
constexpr qint64 slackMs = 1500;

} // namespace

void TestWaveOutVolume::initTestCase()
{
    QString error;
    QVERIFY2(server_.start(&error), qPrintable(error));
    server_.applyToProcessEnvironment();
}

void TestWaveOutVolume::init()
{
    QVERIFY(!server_.pactl({"set-default-sink", testSink}).isNull());
    QVERIFY(setSinkVolume(server_, {PA_VOLUME_NORM, PA_VOLUME_NORM}));
}

void TestWaveOutVolume::writtenLevelsReadBack_data()
{
    QTest::addColumn<quint16>("left");
    QTest::addColumn<quint16>("right");
    // On the server's scale, 0 to PA_VOLUME_NORM (0x10000) for 0 to 0xFFFF, rounded.
    QTest::addColumn<QList<quint32>>("onServer");
    QTest::newRow("silence") << quint16(0) << quint16(0) << QList<quint32>{0, 0};
    QTest::newRow("full") << quint16(0xFFFF) << quint16(0xFFFF) << QList<quint32>{0x10000, 0x10000};
    // 18 × 256 + 100 = 4708 = 0x1264; 4708 × 0x10000 / 0xFFFF ≈ 4708.07 rounds to 0x1264.
    QTest::newRow("left low, right full")
        << quint16(18 * 256 + 100) << quint16(0xFFFF) << QList<quint32>{0x1264, 0x10000};
    // 0x8000 × 0x10000 / 0xFFFF = 32768.5 rounds up to 0x8001, while 0x7FFF gives 32767.4999 and
    // stays 0x7FFF.
    QTest::newRow("around the middle")
        << quint16(0x7FFF) << quint16(0x8000) << QList<quint32>{0x7FFF, 0x8001};
    // 0xFFFE gives 65534.99997, rounding to 0xFFFF.
    QTest::newRow("smallest steps") << quint16(1) << quint16(0xFFFE) << QList<quint32>{1, 0xFFFF};
}

void TestWaveOutVolume::writtenLevelsReadBack()
{
    QFETCH(quint16, left);
    QFETCH(quint16, right);
    QFETCH(QList<quint32>, onServer);

    QVERIFY(waveOutSetVolume(volumeWordOf({left, right})));
    QCOMPARE(sinkVolume(server_), onServer);

    quint32 word = 0;
    QVERIFY(waveOutGetVolume(word));
    QCOMPARE(stereoLevelsOfWord(word), (StereoLevels{left, right}));
}

void TestWaveOutVolume::readsVolumeSetElsewhere()
{
    // NORM / 4 reads as 0x4000, and 1.5 × NORM is clamped to 0xFFFF.
    QVERIFY(setSinkVolume(server_, {PA_VOLUME_NORM / 4, PA_VOLUME_NORM * 3 / 2}));
    quint32 word = 0;
    QVERIFY(waveOutGetVolume(word));
    QCOMPARE(stereoLevelsOfWord(word), (StereoLevels{0x4000, 0xFFFF}));
}

void TestWaveOutVolume::monoSinkTakesTheLeftLevel()
{
    // A one-channel sink made the default, so the calls act on it while testSink stays at full
    // volume.
    QVERIFY(!server_
                 .pactl({"load-module", "module-null-sink", "sink_name=mono", "channels=1",
                         "channel_map=mono"})
                 .isNull());
    QVERIFY(!server_.pactl({"set-default-sink", "mono"}).isNull());

    // Only the left level, 0x1000, reaches the mono sink; reading back puts it on both sides.
    QVERIFY(waveOutSetVolume(volumeWordOf({0x1000, 0x2000})));
    QCOMPARE(sinkVolume(server_, "mono"), QList<quint32>{0x1000});
    QCOMPARE(sinkVolume(server_), (QList<quint32>{PA_VOLUME_NORM, PA_VOLUME_NORM}));

    quint32 word = 0;
    QVERIFY(waveOutGetVolume(word));
    QCOMPARE(stereoLevelsOfWord(word), (StereoLevels{0x1000, 0x1000}));
}

void TestWaveOutVolume::stuckServerCostsOnlyAMoment()
{
    // SIGSTOP freezes the server, so it takes connections but never answers. SIGCONT is sent
    // before any check, so a failing check still leaves a running server for later tests.
    QVERIFY(::kill(pid_t(server_.pid()), SIGSTOP) == 0);
    QElapsedTimer clock;
    clock.start();
    // Seeded with a non-zero word to show that a failed read writes 0.
    quint32 word = 0xDEADBEEF;
    const bool read = waveOutGetVolume(word);
    const bool written = waveOutSetVolume(0);
    const qint64 elapsed = clock.elapsed();
    ::kill(pid_t(server_.pid()), SIGCONT);

    QVERIFY(!read);
    QCOMPARE(word, 0u);
    QVERIFY(!written);
    QVERIFY2(elapsed < 2 * callBudgetMs + slackMs, qPrintable(QString::number(elapsed)));
    // The write that timed out must not have reached the sink after the server resumed.
    QCOMPARE(sinkVolume(server_), (QList<quint32>{PA_VOLUME_NORM, PA_VOLUME_NORM}));
}

void TestWaveOutVolume::noServerFailsQuickly()
{
    const QByteArray address = qgetenv("PULSE_SERVER");
    // Points at a socket that cannot exist; the real address is restored before the checks so
    // later tests still reach the server.
    qputenv("PULSE_SERVER", "unix:/nonexistent/sonvelle-test/native");
    QElapsedTimer clock;
    clock.start();
    quint32 word = 0xDEADBEEF;
    const bool read = waveOutGetVolume(word);
    const bool written = waveOutSetVolume(volumeWordOf({0x1000, 0x1000}));
    const qint64 elapsed = clock.elapsed();
    qputenv("PULSE_SERVER", address);

    QVERIFY(!read);
    QCOMPARE(word, 0u);
    QVERIFY(!written);
    // With nothing to connect to there is nothing to wait for, so both calls together must finish
    // within slackMs alone.
    QVERIFY2(elapsed < slackMs, qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(TestWaveOutVolume)
#include "tst_wave_out_volume.moc"
