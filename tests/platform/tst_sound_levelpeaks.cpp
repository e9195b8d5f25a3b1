// The level meter's peaks, found on the capture thread in the recording's own format, and
// how often its sink hands them on.
#include "platform/sound/LevelSink.h"

#include "tests/harness/PcmBytes.h"

#include <QTest>

#include <initializer_list>

using namespace std::chrono_literals;

namespace
{
// Builds stereo peaks for the mailbox test; the right channel defaults to silent and full scale to
// false.
LevelPeaks peaks(float left, float right = 0, bool fullScale = false)
{
    LevelPeaks p;
    p.channels = 2;
    p.peak = {left, right};
    p.fullScale = fullScale;
    return p;
}
} // namespace

class TestLevelPeaks : public QObject
{
    Q_OBJECT

private slots:
    // Each row expects peaks as a share of full scale per channel. For 16 bits, 16384 gives .5,
    // and 32767 and -32768 both give 1 and set fullScale, while -32767 gives 32767/32768 and does
    // not. For 8 bits, 128 is silence, 192 and 64 both give .5, and 255 and 0 both read as 1 and
    // full.
    void peakOfBlock_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("right");
        QTest::addColumn<bool>("fullScale");

        QTest::newRow("16 mono silence") << 1 << 16 << pcm16({0, 0, 0}) << 0.f << 0.f << false;
        QTest::newRow("16 mono half") << 1 << 16 << pcm16({100, 16384, -2}) << .5f << 0.f << false;
        QTest::newRow("16 mono half below")
            << 1 << 16 << pcm16({-16384, 10}) << .5f << 0.f << false;
        QTest::newRow("16 mono 32767") << 1 << 16 << pcm16({0, 32767}) << 1.f << 0.f << true;
        QTest::newRow("16 mono -32768") << 1 << 16 << pcm16({-32768, 0}) << 1.f << 0.f << true;
        QTest::newRow("16 mono -32767 not full")
            << 1 << 16 << pcm16({-32767}) << 32767.f / 32768 << 0.f << false;
        QTest::newRow("16 stereo apart")
            << 2 << 16 << pcm16({8192, -24576, -100, 100}) << .25f << .75f << false;
        QTest::newRow("16 stereo right full")
            << 2 << 16 << pcm16({1, -32768, 2, 3}) << 2.f / 32768 << 1.f << true;
        QTest::newRow("8 mono silence") << 1 << 8 << pcm8({128, 128}) << 0.f << 0.f << false;
        QTest::newRow("8 mono half up") << 1 << 8 << pcm8({128, 192}) << .5f << 0.f << false;
        QTest::newRow("8 mono half down") << 1 << 8 << pcm8({64, 130}) << .5f << 0.f << false;
        QTest::newRow("8 mono 255") << 1 << 8 << pcm8({128, 255}) << 1.f << 0.f << true;
        QTest::newRow("8 mono 0") << 1 << 8 << pcm8({0, 128}) << 1.f << 0.f << true;
        QTest::newRow("8 mono 1 not full") << 1 << 8 << pcm8({1}) << 127.f / 128 << 0.f << false;
        QTest::newRow("8 mono 254 not full")
            << 1 << 8 << pcm8({254}) << 126.f / 128 << 0.f << false;
        QTest::newRow("8 stereo left silent, right 0")
            << 2 << 8 << pcm8({128, 0, 128, 140}) << 0.f << 1.f << true;
    }

    void peakOfBlock()
    {
        QFETCH(int, channels);
        QFETCH(int, bits);
        QFETCH(QByteArray, block);
        QFETCH(float, left);
        QFETCH(float, right);
        QFETCH(bool, fullScale);
        PeakScanner scanner(channels, bits);
        // A fresh scanner for each row, so no bytes from an earlier block are pending.
        const LevelPeaks p = scanner.scan(block.constData(), block.size());
        QCOMPARE(p.channels, channels);
        QCOMPARE(p.peak[0], left);
        QCOMPARE(p.peak[1], right);
        QCOMPARE(p.fullScale, fullScale);
    }

    // A frame cut between blocks counts once its last byte has come, in its own channel.
    void framesCutBetweenBlocks()
    {
        // Three stereo frames, 12 bytes; only the middle one is loud: left 16384 (.5), right
        // -32768 (full scale).
        const QByteArray sound = pcm16({0, 0, 16384, -32768, 0, 0});
        // Every cut from 1 to 11 bytes, including cuts inside a sample, must give the same merged
        // peaks as the whole sound.
        for (int cut = 1; cut < sound.size(); ++cut) {
            PeakScanner scanner(2, 16);
            LevelPeaks p = scanner.scan(sound.constData(), cut);
            p.merge(scanner.scan(sound.constData() + cut, sound.size() - cut));
            QCOMPARE(p.peak[0], .5f);
            QCOMPARE(p.peak[1], 1.f);
            QVERIFY(p.fullScale);
        }
        PeakScanner scanner(2, 16);
        // Bytes 4 to 6 hold three of the loud frame's four bytes, so nothing of it may count yet.
        const LevelPeaks half = scanner.scan(sound.constData() + 4, 3); // not a whole frame
        QCOMPARE(half.peak[0], 0.f);
        QVERIFY(!half.fullScale);
    }

    // The sink tells the window at most 30 times a second, never of what it told already,
    // and what came between two tellings is merged, not lost.
    void sinkOffers_data()
    {
        // With at most 30 offers a second, offers sit at least about 33 ms apart. In the "many
        // blocks" row, offers come at 0, 35 and 70 ms, and the last carries the largest level
        // since 35 ms, 15/32768.
        QTest::addColumn<QList<int>>("times");  // ms of each block
        QTest::addColumn<QList<int>>("levels"); // its 16-bit peak
        QTest::addColumn<int>("offers");
        QTest::addColumn<float>("lastOffered");

        QTest::newRow("first block") << QList<int>{0} << QList<int>{16384} << 1 << .5f;
        QTest::newRow("same peak again")
            << QList<int>{0, 50, 100, 150} << QList<int>{16384, 16384, 16384, 16384} << 1 << .5f;
        QTest::newRow("silence stays silent")
            << QList<int>{0, 50, 100} << QList<int>{0, 0, 0} << 1 << 0.f;
        QTest::newRow("each change at 20 a second")
            << QList<int>{0, 50, 100} << QList<int>{8192, 16384, 8192} << 3 << .25f;
        // The offer at 0 ms carries .25. The blocks at 10 and 20 ms are too soon, so they are
        // held, and at 40 ms the held maximum, 32000, goes out: 2 offers in all.
        QTest::newRow("too soon waits and is merged")
            << QList<int>{0, 10, 20, 40} << QList<int>{8192, 32000, 100, 100} << 2
            << 32000.f / 32768;
        QTest::newRow("many blocks in a second")
            << QList<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70}
            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15} << 3 << 15.f / 32768;
    }

    void sinkOffers()
    {
        QFETCH(QList<int>, times);
        QFETCH(QList<int>, levels);
        QFETCH(int, offers);
        QFETCH(float, lastOffered);
        auto mailbox = std::make_shared<LevelMailbox>();
        int told = 0;
        LevelPeaks last;
        // The window takes at once whatever it is told of.
        mailbox->setNotify([&] { ++told; });
        auto now = std::chrono::steady_clock::time_point{} + 1h;
        const auto start = now;
        // The sink reads time only through this lambda, so the loop sets the clock to each block's
        // moment.
        LevelSink sink(1, 16, mailbox, [&] { return now; });
        for (int i = 0; i < times.size(); ++i) {
            now = start + std::chrono::milliseconds(times[i]);
            // One channel, three samples; the block's peak is the middle sample over 32768.
            const QByteArray block = pcm16({0, levels[i], 0});
            QVERIFY(sink.write(block.constData(), block.size()));
            // Taking after every write keeps the mailbox empty. A take with nothing pending
            // reports 0 channels and is not counted.
            const LevelPeaks taken = mailbox->take();
            if (taken.channels > 0)
                last = taken;
        }
        QCOMPARE(told, offers);
        QCOMPARE(last.peak[0], lastOffered);
    }

    // Peaks offered before the window takes them are merged and told of once.
    void mailboxMerges()
    {
        LevelMailbox mailbox;
        int told = 0;
        mailbox.setNotify([&] { ++told; });
        mailbox.offer(peaks(.5f, .1f));
        // The second offer merges into the first, which has not been taken yet: per channel the
        // larger peak wins and fullScale is kept if either had it. No second notification is sent.
        mailbox.offer(peaks(.2f, .9f, true));
        QCOMPARE(told, 1);
        const LevelPeaks taken = mailbox.take();
        QCOMPARE(taken, peaks(.5f, .9f, true));
        QCOMPARE(mailbox.take().channels, 0);
        // After a take has emptied the mailbox, the next offer notifies again.
        mailbox.offer(peaks(.1f));
        QCOMPARE(told, 2);
    }
};

QTEST_GUILESS_MAIN(TestLevelPeaks)
#include "tst_sound_levelpeaks.moc"
