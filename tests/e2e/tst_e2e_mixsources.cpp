// "麦克风 + 系统声音": the real program records the default input and the system sound (what
// the default output plays) mixed into one file, with the two kept aligned although they run
// on independent clocks.
#include "tests/harness/FocusedClient.h"
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace
{
constexpr int Deadline = 20000;
constexpr int Rate = 44100;
constexpr int ClickFrames = 8;
constexpr double ToneHertz = 660;

// Frames of stereo 16-bit sound: a click at every multiple of `every` frames, in one channel,
// over a quiet tone of `hertz` (none for 0), below what counts as a click.
PcmGenerator clicks(double every, int channel, double hertz = 0)
{
    return [=](const PcmFormat& format, qint64 first, int frames) {
        QByteArray out(qsizetype(frames) * format.frameBytes(), '\0');
        for (int i = 0; i < frames; ++i) {
            const qint64 n = first + i;
            const qint64 click = std::llround(std::floor(double(n) / every) * every);
            const double tone = 0.09 * std::sin(2 * M_PI * hertz * double(n) / format.rate);
            const auto value = qint16(n - click < ClickFrames ? 16000 : std::lround(32767 * tone));
            qToLittleEndian<qint16>(value, out.data() + i * format.frameBytes() + 2 * channel);
        }
        return out;
    };
}

} // namespace

class TestE2eMixSources : public SoundAppTest
{
    Q_OBJECT

    FocusedClient other;
    QTemporaryDir dir;

    void startProgramMixing()
    {
        QVERIFY(writeSettingsFile(app->home(), "\"Quality\"=dword:00000001\n"
                                               "\"RecordSource\"=\"mic+system\""));
        QVERIFY(app->start());
        QVERIFY(other.start(*app));
        app->key(QStringLiteral("ctrl+r"));
        // Both streams run: the input's and the output monitor's.
        QVERIFY(waitUntil(
            [&] { return pulse->recordingStreams().count(QLatin1String("Corked: no")) == 2; },
            Deadline));
    }

    // Plays `seconds` of a signal to the default output with paplay, started now.
    void play(QProcess& paplay, const PcmGenerator& signal, double seconds)
    {
        const PcmFormat format{Rate, 2};
        const QString path = dir.filePath(QStringLiteral("played.wav"));
        QVERIFY(writeFile(path, pcmWav(2, Rate, signal(format, 0, int(seconds * Rate)))));
        paplay.setProcessEnvironment(pulse->environment());
        paplay.start(QStringLiteral("paplay"), {path});
        QVERIFY(paplay.waitForStarted(5000));
    }

    WavContent saveAndRead()
    {
        app->key(QStringLiteral("ctrl+s"));
        [&] { QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!"))); }();
        return readWav(recording(1));
    }

private slots:
    void initTestCase() { startDisplay(); }
    void init() { startSoundAndProgram(); }
    void cleanup()
    {
        other.stop();
        endSoundAndProgram();
    }

    void bothSourcesAreInTheFile()
    {
        startProgramMixing();
        QProcess paplay;
        play(paplay, sineTone(660, 0.4), 6.0);
        // Sound has reached the recording once the file grows: the output's.
        QVERIFY(waitUntil([&] { return readWav(recording(1)).seconds() > 0.5; }, Deadline));
        feed(sineTone(440, 0.4), 3.0);
        QVERIFY(paplay.waitForFinished(Deadline));
        const WavContent wav = saveAndRead();
        QVERIFY(wav.valid);
        // Both tones were made as loud (a tone alone at full length has a power of 0.04 at its
        // frequency here, and a thousandth of that at the other): in quarter seconds over at
        // least 2 s of the 3 s fed both are there at full strength, in both channels. (The
        // input's pipe gives nothing until it is fed, so the two are lined up again when it
        // starts, and the first moments may be resampled a little off pitch.)
        for (int channel = 0; channel < 2; ++channel) {
            const QList<double> samples = channelSamples(wav.data, 2, 16, channel);
            int both = 0;
            for (qsizetype at = 0; at + Rate / 4 <= samples.size(); at += Rate / 4) {
                const QList<double> quarter = samples.mid(at, Rate / 4);
                if (powerAt(quarter, Rate, 440) > 0.03 && powerAt(quarter, Rate, 660) > 0.03)
                    ++both;
            }
            QVERIFY2(both >= 8, qPrintable(QStringLiteral("%1 quarter seconds").arg(both)));
        }
    }

    // The input's clock runs 0.5 % fast (the feeder writes 44321 frames a second): a click
    // each second of real time in the input's left channel and in the output's right channel
    // stay within 20 ms of each other for a minute.
    void clocksStayAlignedForAMinute()
    {
        constexpr double Seconds = 60;
        constexpr int FastRate = 44321;
        startProgramMixing();
        feeder = std::make_unique<PcmFeeder>(pulse->fifoPath(), PcmFormat{FastRate, 2});
        QProcess paplay;
        play(paplay, clicks(Rate, 1, ToneHertz), Seconds + 4);
        // The output's clicks reach the recording first, so every click of the input has one
        // of the output's beside it.
        QVERIFY(waitUntil([&] { return readWav(recording(1)).seconds() > 1.5; }, Deadline));
        feeder->feed(clicks(FastRate, 0), Seconds);
        QVERIFY(feeder->waitUntilFed(int(Seconds * 1000) + Deadline));
        QVERIFY(paplay.waitForFinished(Deadline));
        const WavContent wav = saveAndRead();
        QVERIFY(wav.valid);

        ClickOnsets input(Rate / 4), output(Rate / 4);
        for (double sample : channelSamples(wav.data, 2, 16, 0))
            input.add(sample);
        for (double sample : channelSamples(wav.data, 2, 16, 1))
            output.add(sample);
        // How much later than the output's nearest click each click of the input is, in
        // frames; where the output's clicks begin among the input's is up to the servers, so
        // only how that offset moves over the minute counts.
        QList<double> offsets;
        for (qint64 at : input.onsets) {
            if (output.onsets.isEmpty() || at < output.onsets.first() - Rate / 2 ||
                at > output.onsets.last() + Rate / 2)
                continue;
            double nearest = 1e18;
            for (qint64 click : output.onsets)
                if (std::abs(double(at - click)) < std::abs(nearest))
                    nearest = double(at - click);
            offsets.append(nearest);
        }
        QVERIFY2(offsets.size() >= Seconds - 3, qPrintable(QString::number(offsets.size())));
        const double first = offsets.first();
        for (double& offset : offsets) // in ms from the first, unwrapped across a second
            offset = std::remainder(offset - first, Rate) * 1000 / Rate;
        const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
        qInfo("%lld clicks paired; offset moved between %.2f and %.2f ms, %.2f ms at the end",
              qint64(offsets.size()), *low, *high, offsets.last());
        QVERIFY2(*high - *low < 20, qPrintable(QStringLiteral("%1 .. %2 ms").arg(*low).arg(*high)));

        // The output's tone between its clicks keeps its pitch once the steering has settled
        // (from 20 s on): 660 Hz by the output's clock, which the file, paced by the input's
        // fast clock, holds as 660 × 44100 / 44321 Hz.
        const double expected = ToneHertz * Rate / FastRate;
        const QList<double> right = channelSamples(wav.data, 2, 16, 1);
        double lowest = 1e9, highest = 0;
        for (qint64 click : output.onsets) {
            if (click < output.onsets.first() + 20 * Rate || click + Rate > right.size())
                continue;
            const double hertz = toneFrequency(right.mid(click + Rate / 20, Rate * 9 / 10), Rate);
            lowest = std::min(lowest, hertz);
            highest = std::max(highest, hertz);
        }
        qInfo("the output's tone between %.3f and %.3f Hz (%.3f Hz expected)", lowest, highest,
              expected);
        QVERIFY2(lowest > expected - 0.15 && highest < expected + 0.15,
                 qPrintable(QStringLiteral("%1 .. %2 Hz").arg(lowest).arg(highest)));
    }
};

QTEST_GUILESS_MAIN(TestE2eMixSources)
#include "tst_e2e_mixsources.moc"
