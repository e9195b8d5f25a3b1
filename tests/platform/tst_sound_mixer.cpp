// The mixer of two sources on independent clocks, with simulated clocks: each source makes
// sound at its own pace, delivers it in blocks of irregular sizes and is read at irregular
// moments, as capture does. Each source clicks once a second of real time in a channel of its
// own; where the clicks land in the mix shows how well the two stay aligned.
#include "platform/sound/SourceMixer.h"
#include "tests/harness/SoundChecks.h"

#include <QTest>

#include <cmath>
#include <optional>

namespace
{

constexpr int ClickFrames = 4;

// A small deterministic generator of irregular sizes and moments.
class Dice
{
public:
    explicit Dice(quint32 state) : state_(state) {}
    double roll() // in [0, 1)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return double(state_ >> 8) / double(1u << 24);
    }

private:
    quint32 state_;
};

struct Stall {
    double from = 0, to = 0; // seconds of real time in which the source delivers nothing
    bool reported = false;   // lost in an overflow the server reports, when it ends
    bool covers(double t) const { return t >= from && t < to; }
};
} // namespace
Q_DECLARE_METATYPE(Stall)
namespace
{

// A capture source: makes `rate × clock` frames per second of real time, silent but for a
// click at each whole second in its channel, and hands them over in whole blocks, each a
// little after it is complete (0 to 8 ms, as a server's and a thread's wake-ups vary). Its age
// is measured from when the newest block arrived, as capture measures it.
class SimulatedSource
{
public:
    SimulatedSource(const WavLayout& format, double clock, int channel, Stall stall, quint32 dice)
        : format_(format), perSecond_(format.sampleRate * clock), channel_(channel), stall_(stall),
          dice_(dice)
    {
        nextBlock();
    }

    // How long ago the newest block arrived.
    double age(double now) const { return now - arrived_; }
    // The blocks arrived by real time `now`.
    QByteArray deliver(double now)
    {
        QByteArray out;
        while (arrival() <= now) {
            arrived_ = arrival();
            for (; made_ < blockEnd_; ++made_)
                if (!stall_.covers(double(made_) / perSecond_))
                    appendFrame(out, made_);
            nextBlock();
        }
        return out;
    }

private:
    double arrival() const { return double(blockEnd_) / perSecond_ + delay_; }
    void nextBlock() // 1 to 20 ms, as a sound server hands over
    {
        blockEnd_ = made_ + 1 + qint64(dice_.roll() * format_.sampleRate / 50);
        delay_ = 0.008 * dice_.roll();
    }
    void appendFrame(QByteArray& out, qint64 frame) const
    {
        const qint64 second = std::llround(double(frame) / perSecond_);
        const qint64 sinceClick = frame - std::llround(double(second) * perSecond_);
        const bool click = sinceClick >= 0 && sinceClick < ClickFrames;
        for (int c = 0; c < format_.channels; ++c) {
            const int value = click && c == channel_ ? Loud : 0;
            if (format_.bitsPerSample == 8) {
                out.append(char(value / 256 + 128));
            } else {
                out.append(char(value & 0xFF));
                out.append(char(value >> 8));
            }
        }
    }

    static constexpr int Loud = 16000;
    WavLayout format_;
    double perSecond_;
    int channel_;
    Stall stall_;
    Dice dice_;
    qint64 made_ = 0;
    qint64 blockEnd_ = 0;
    double delay_ = 0;
    double arrived_ = 0;
};

// Finds the clicks in each channel of the mix as it comes.
class ClickFinder
{
public:
    explicit ClickFinder(const WavLayout& format)
        : format_(format), left_(format.sampleRate / 4), right_(format.sampleRate / 4)
    {
    }

    void scan(const QByteArray& pcm)
    {
        for (int c = 0; c < 2; ++c)
            for (double sample : channelSamples(pcm, 2, format_.bitsPerSample, c))
                (c == 0 ? left_ : right_).add(sample);
    }
    const QList<qint64>& left() const { return left_.onsets; }
    const QList<qint64>& right() const { return right_.onsets; }

private:
    WavLayout format_;
    ClickOnsets left_, right_;
};

WavLayout layout(int bits, int channels, int rate)
{
    WavLayout format;
    format.formatTag = 1;
    format.channels = quint16(channels);
    format.bitsPerSample = quint16(bits);
    format.sampleRate = quint32(rate);
    format.blockAlign = quint16(channels * bits / 8);
    return format;
}

} // namespace

class TestSoundMixer : public QObject
{
    Q_OBJECT

private slots:
    void clocksStayAligned_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("firstClock");
        QTest::addColumn<double>("secondClock");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<Stall>("firstStall");
        QTest::addColumn<Stall>("secondStall");
        const Stall none;
        QTest::newRow("second 0.5 % fast, an hour")
            << 16 << 11025 << 1.0 << 1.005 << 3600.0 << none << none;
        QTest::newRow("second 0.5 % slow, an hour, 8-bit")
            << 8 << 11025 << 1.0 << 0.995 << 3600.0 << none << none;
        QTest::newRow("first 0.5 % fast, 44.1 kHz")
            << 16 << 44100 << 1.005 << 1.0 << 300.0 << none << none;
        QTest::newRow("equal clocks") << 16 << 22050 << 1.0 << 1.0 << 300.0 << none << none;
        QTest::newRow("second stalls 3 s")
            << 16 << 22050 << 1.0 << 1.005 << 120.0 << none << Stall{40.5, 43.5};
        QTest::newRow("first stalls 3 s, 8-bit")
            << 8 << 22050 << 1.005 << 1.0 << 120.0 << Stall{40.5, 43.5} << none;
        QTest::newRow("first starts 2 s late")
            << 16 << 22050 << 1.005 << 1.0 << 120.0 << Stall{0, 2.2} << none;
        QTest::newRow("second starts 2 s late")
            << 16 << 22050 << 1.0 << 0.995 << 120.0 << none << Stall{0, 2.2};
        QTest::newRow("second loses 80 ms in an overflow")
            << 16 << 22050 << 1.0 << 1.005 << 60.0 << none << Stall{30.5, 30.58, true};
        QTest::newRow("first loses 80 ms in an overflow")
            << 8 << 22050 << 1.0 << 0.995 << 60.0 << Stall{30.5, 30.58, true} << none;
    }

    void clocksStayAligned()
    {
        QFETCH(int, bits);
        QFETCH(int, rate);
        QFETCH(double, firstClock);
        QFETCH(double, secondClock);
        QFETCH(double, seconds);
        QFETCH(Stall, firstStall);
        QFETCH(Stall, secondStall);
        const WavLayout format = layout(bits, 2, rate);
        SimulatedSource first(format, firstClock, 0, firstStall, 7);
        SimulatedSource second(format, secondClock, 1, secondStall, 11);
        SourceMixer mixer(format);
        ClickFinder clicks(format);
        Dice moments(3);
        // The mix keeps pace with real time: a stalled source holds it back no more than
        // the time it takes to count as stalled.
        const double slowest = std::min(firstClock, secondClock) * rate;
        double worstLag = 0;
        qint64 mixed = 0;
        // The ratio once settled: its swing bends the second's pitch.
        constexpr double Settled = 60;
        double lowest = 2, highest = 0, furthest = 0;
        const double clocks = secondClock / firstClock;
        for (double now = 0; now < seconds + 0.5;) {
            now += 0.03 + 0.04 * moments.roll(); // read every 30 to 70 ms
            // Delivered first, so that the age is the newest block's.
            const QByteArray fromFirst = first.deliver(now);
            mixer.push(SourceMixer::First, fromFirst, first.age(now));
            const QByteArray fromSecond = second.deliver(now);
            mixer.push(SourceMixer::Second, fromSecond, second.age(now));
            for (Stall* stall : {&firstStall, &secondStall})
                if (stall->reported && now >= stall->to) {
                    mixer.markGap();
                    stall->reported = false;
                }
            const QByteArray block = mixer.mix();
            clicks.scan(block);
            mixed += block.size() / format.blockAlign;
            worstLag = std::max(worstLag, now - double(mixed) / slowest);
            if (now > Settled) {
                lowest = std::min(lowest, mixer.ratio());
                highest = std::max(highest, mixer.ratio());
                furthest = std::max(furthest, std::abs(mixer.ratio() / clocks - 1));
            }
        }
        clicks.scan(mixer.flush());
        QVERIFY2(worstLag < SourceMixer::HoleSeconds + 0.1, qPrintable(QString::number(worstLag)));

        // Every click of a running source is in the mix, none of a stalled one.
        auto expected = [&](const Stall& stall) {
            int n = 0;
            for (int s = 0; s <= int(seconds); ++s)
                n += stall.covers(s) ? 0 : 1;
            return n;
        };
        QCOMPARE(clicks.left().size(), expected(firstStall));
        QCOMPARE(clicks.right().size(), expected(secondStall));
        // Each click of the second lands within 20 ms of the first's click of the same
        // second; the worst of them is printed.
        double worst = 0;
        for (qint64 right : clicks.right()) {
            const double at = double(right) / rate;
            double nearest = 1e9;
            for (qint64 left : clicks.left())
                if (std::abs(double(left) / rate - at) < std::abs(nearest))
                    nearest = double(left) / rate - at;
            if (std::abs(nearest) < 0.5)
                worst = std::max(worst, std::abs(nearest));
        }
        qInfo("worst offset %.2f ms, ratio at the end %.5f, after %.0f s swinging by %.4f %% "
              "and at most %.4f %% off the clocks' ratio",
              worst * 1000, mixer.ratio(), Settled, (highest - lowest) * 100, furthest * 100);
        QVERIFY2(worst < 0.020, qPrintable(QString::number(worst * 1000) + " ms"));
        // A 660 Hz tone of the second stays within 0.15 Hz once settled.
        if (seconds > Settled) {
            QVERIFY2(highest - lowest < 0.0002, qPrintable(QString::number(highest - lowest)));
            QVERIFY2(furthest < 0.15 / 660, qPrintable(QString::number(furthest)));
        }
    }

    // Samples as stored: 8-bit unsigned (silence at 128) or 16-bit signed.
    void mixSaturates_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("mixed");
        QTest::newRow("16-bit within range") << 16 << 2 << 1000 << -300 << 700;
        QTest::newRow("16-bit above full scale") << 16 << 2 << 30000 << 30000 << 32767;
        QTest::newRow("16-bit below full scale") << 16 << 1 << -30000 << -30000 << -32768;
        QTest::newRow("8-bit within range") << 8 << 1 << 0x90 << 0x70 << 0x80;
        QTest::newRow("8-bit silence") << 8 << 2 << 0x80 << 0x80 << 0x80;
        QTest::newRow("8-bit above full scale") << 8 << 1 << 250 << 250 << 255;
        QTest::newRow("8-bit below full scale") << 8 << 2 << 5 << 5 << 0;
    }

    void mixSaturates()
    {
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, mixed);
        const WavLayout format = layout(bits, channels, 22050);
        const int frames = 2000;
        auto constant = [&](int value) {
            QByteArray out;
            for (int i = 0; i < frames * channels; ++i) {
                out.append(char(value & 0xFF));
                if (bits == 16)
                    out.append(char((value >> 8) & 0xFF));
            }
            return out;
        };
        SourceMixer mixer(format);
        mixer.push(SourceMixer::First, constant(first));
        mixer.push(SourceMixer::Second, constant(second));
        const QByteArray out = mixer.mix() + mixer.flush();
        QCOMPARE(out.size(), frames * int(format.blockAlign));
        // The last frames of the first are mixed with the silence the second ends in.
        const QByteArray body = out.left((frames - 4) * format.blockAlign);
        QCOMPARE(body, constant(mixed).left(body.size()));
    }
};

QTEST_GUILESS_MAIN(TestSoundMixer)
#include "tst_sound_mixer.moc"
