// A mono recording's own mix of its source's channels: the mean, in the recording's sample
// format, whatever blocks the server hands it in.
#include "platform/sound/ChannelDownmix.h"

#include "tests/harness/PcmBytes.h"

#include <QTest>

#include <initializer_list>

class TestChannelDownmix : public QObject
{
    Q_OBJECT

private slots:
    void meanOfChannels_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("captured");
        QTest::addColumn<QByteArray>("mono");

        // A full-scale sound in both channels stays full scale, never beyond (no gain).
        QTest::newRow("16 stereo alike")
            << 2 << 16 << pcm16({32767, 32767, -32768, -32768, 0, 0}) << pcm16({32767, -32768, 0});
        QTest::newRow("16 stereo one side")
            << 2 << 16 << pcm16({30000, 0, 0, -30000}) << pcm16({15000, -15000});
        QTest::newRow("16 stereo opposite") << 2 << 16 << pcm16({32767, -32767}) << pcm16({0});
        // Halves round away from zero, alike for a sound and its negation.
        QTest::newRow("16 rounding")
            << 2 << 16 << pcm16({3, 0, -3, 0, 1, 0, -1, 0}) << pcm16({2, -2, 1, -1});
        QTest::newRow("16 six channels")
            << 6 << 16 << pcm16({600, 600, 600, 600, 0, 0}) << pcm16({400});
        QTest::newRow("16 mono passes") << 1 << 16 << pcm16({5, -7}) << pcm16({5, -7});
        // Unsigned 8-bit samples rest at 128.
        QTest::newRow("8 stereo alike")
            << 2 << 8 << pcm8({255, 255, 0, 0, 128, 128}) << pcm8({255, 0, 128});
        QTest::newRow("8 stereo one side")
            << 2 << 8 << pcm8({228, 128, 28, 128}) << pcm8({178, 78});
        QTest::newRow("8 mono passes") << 1 << 8 << pcm8({1, 200}) << pcm8({1, 200});
    }

    void meanOfChannels()
    {
        QFETCH(int, channels);
        QFETCH(int, bits);
        QFETCH(QByteArray, captured);
        QFETCH(QByteArray, mono);
        ChannelDownmix whole(channels, bits);
        QByteArray out;
        whole.append(captured.constData(), captured.size(), out);
        QCOMPARE(out, mono);

        // The same sound handed over a byte at a time: frames split between blocks.
        ChannelDownmix split(channels, bits);
        QByteArray pieces;
        for (char byte : captured)
            split.append(&byte, 1, pieces);
        QCOMPARE(pieces, mono);
    }

    // A hole the server reports is silence as long as the sound it stands for.
    void holeIsSilenceOfItsLength_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("silence");
        QTest::newRow("16") << 16 << pcm16({0, 0, 0});
        QTest::newRow("8") << 8 << pcm8({128, 128, 128});
    }

    void holeIsSilenceOfItsLength()
    {
        QFETCH(int, bits);
        QFETCH(QByteArray, silence);
        ChannelDownmix downmix(2, bits);
        QByteArray out;
        downmix.appendSilence(3 * 2 * bits / 8, out);
        QCOMPARE(out, silence);
    }
};

QTEST_GUILESS_MAIN(TestChannelDownmix)
#include "tst_sound_downmix.moc"
