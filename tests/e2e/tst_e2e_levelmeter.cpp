// The level meter of the real program, seen in screenshots while a private sound server's
// pipe source is fed silence, a tone at -6 dBFS and full scale.
#include "tests/e2e/WindowProbe.h"
#include "tests/harness/SettingsFile.h"
#include "tests/harness/SoundAppTest.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace
{
constexpr int Deadline = 20000;

// The meter's parts in window coordinates: a bar for each channel on a -60..0 dBFS scale
// (two for High, one for Mid and Low), and the clip light right of them.
constexpr QRect LeftBar{17, 332, 213, 9};
constexpr QRect RightBar{17, 344, 213, 9};
constexpr QRect MonoBar{17, 332, 213, 22};
constexpr QPoint ClipLight{239, 342};
constexpr QPoint MidButton{30, 248}; // the quality 中
const QColor ClipColour(230, 30, 30);
const QColor Trough(Qt::white);

// How far a bar is filled: painted pixels from its left along its middle.
int filled(const QImage& shot, const QRect& bar)
{
    int x = bar.left();
    while (x <= bar.right() && shot.pixelColor(x, bar.center().y()) != Trough)
        ++x;
    return x - bar.left();
}

// Full scale in every channel: +32767 and -32768 in turn.
PcmGenerator fullScale()
{
    return [](const PcmFormat& format, qint64 first, int frames) {
        QByteArray pcm;
        for (qint64 n = first; n < first + frames; ++n)
            for (int c = 0; c < format.channels; ++c) {
                const qint16 s = (n / 50) % 2 ? qint16(32767) : qint16(-32768);
                pcm.append(char(s & 0xff)).append(char((s >> 8) & 0xff));
            }
        return pcm;
    };
}
} // namespace

class TestE2eLevelMeter : public SoundAppTest
{
    Q_OBJECT

    QTemporaryDir shots;
    QImage shot;
    QList<QRect> bars{LeftBar, RightBar};

    // Waits until a screenshot shows every bar filled `length` pixels (give or take `slack`)
    // and the clip light as expected.
    bool meterShows(int length, int slack, bool clipLit)
    {
        return waitUntil(
            [&] {
                shot = windowShot(*app, shots);
                return !shot.isNull() &&
                       std::all_of(bars.begin(), bars.end(),
                                   [&](const QRect& bar) {
                                       return qAbs(filled(shot, bar) - length) <= slack;
                                   }) &&
                       (shot.pixelColor(ClipLight) == ClipColour) == clipLit;
            },
            Deadline);
    }
    QString meterState() const
    {
        QStringList lengths;
        for (const QRect& bar : bars)
            lengths << QString::number(filled(shot, bar));
        return QStringLiteral("bars %1 px, clip light %2")
            .arg(lengths.join(QStringLiteral(", ")), shot.pixelColor(ClipLight).name());
    }

    int streams() const
    {
        return int(pulse->recordingStreams().count(QLatin1String("Source Output #")));
    }

private slots:
    void initTestCase() { startDisplay(); }
    void init()
    {
        startSoundAndProgram(1);
        bars = {LeftBar, RightBar};
    }
    void cleanup() { endSoundAndProgram(); }

    // In each quality's own format: 16-bit stereo, 16-bit mono, 8-bit mono (the server
    // converts the source's 16-bit 44.1 kHz stereo).
    void silenceToneFullScaleAndPause_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QList<QRect>>("meterBars");
        QTest::newRow("High") << 1 << QList<QRect>{LeftBar, RightBar};
        QTest::newRow("Mid") << 2 << QList<QRect>{MonoBar};
        QTest::newRow("Low") << 3 << QList<QRect>{MonoBar};
    }

    void silenceToneFullScaleAndPause()
    {
        QFETCH(int, quality);
        QFETCH(QList<QRect>, meterBars);
        storeQuality(quality);
        bars = meterBars;
        QVERIFY(app->start());
        startRecording();
        // Each stretch is long enough to be seen before the next comes.
        feed(silence(), 1);
        QVERIFY2(meterShows(0, 0, false), qPrintable(meterState()));
        const QImage silent = shot;

        feeder->feed(sineTone(1000, 0.5), 5); // -6 dBFS: 9/10 of the bar
        QVERIFY2(meterShows(qRound(0.9 * LeftBar.width()), 3, false), qPrintable(meterState()));
        QVERIFY(shot != silent);
        QVERIFY(feeder->waitUntilFed(Deadline));

        feeder->feed(fullScale(), 30);
        QVERIFY2(meterShows(LeftBar.width(), 1, true), qPrintable(meterState()));

        // Paused: the bars at zero while the sound goes on; the clip light stays.
        app->key(QStringLiteral("ctrl+p"));
        QVERIFY2(meterShows(0, 0, true), qPrintable(meterState()));
    }

    // Before a recording the input is opened only when 电平监视 is checked; then the meter shows
    // what arrives.
    void listensOnlyWhenAsked()
    {
        QVERIFY(app->start());
        feeder->feed(sineTone(1000, 0.5), 2);
        // No stream opens in the seconds after start-up, where one opened for the meter would.
        QVERIFY2(!waitUntil([&] { return !pulse->recordingStreams().trimmed().isEmpty(); }, 3000),
                 qPrintable(pulse->recordingStreams()));
        shot = windowShot(*app, shots);
        QCOMPARE(filled(shot, LeftBar), 0);
        app->stop();

        QVERIFY(writeSettingsFile(app->home(), "\"Quality\"=dword:00000001\n"
                                               "\"LevelMonitor\"=dword:00000001"));
        QVERIFY(feeder->waitUntilFed(Deadline * 2));
        feeder->feed(sineTone(1000, 0.5), 6);
        QVERIFY(app->start());
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        QVERIFY2(meterShows(qRound(0.9 * LeftBar.width()), 3, false), qPrintable(meterState()));

        // Another quality: the input is opened again in its format, one bar for mono (taken
        // in the source's two channels and mixed down by the program).
        clickIn(*app, MidButton);
        QVERIFY(waitUntil(
            [&] { return pulse->recordingStreams().contains(QLatin1String("s16le 2ch 22050Hz")); },
            Deadline));
        QCOMPARE(streams(), 1);
        bars = {MonoBar};

        // A recording's own capture takes over the meter; after Stop the meter listens again.
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY(waitUntil([&] { return QFileInfo(recording(1)).size() > 44; }, Deadline));
        QCOMPARE(streams(), 1);
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
        QVERIFY(waitUntil([&] { return streams() == 1 && capturing(); }, Deadline));
        QVERIFY(feeder->waitUntilFed(Deadline));
        feeder->feed(fullScale(), 30);
        QVERIFY2(meterShows(LeftBar.width(), 1, true), qPrintable(meterState()));
    }
};

QTEST_MAIN(TestE2eLevelMeter)
#include "tst_e2e_levelmeter.moc"
