// Voice activation on generated sound, without a window or a server: where the detector says
// sound starts and ends, that it never starts on steady quiet under its level, and that the
// pre-roll hands back exactly the frames before the block that started it.
#include "recording/voice/PreRoll.h"
#include "recording/voice/SilenceGate.h"
#include "recording/voice/VoiceDetector.h"

#include <QTest>
#include <QtEndian>

#include <cmath>

namespace
{
constexpr int Rate = 44100;
using Event = VoiceDetector::Event;
using Kind = VoiceDetector::Event::Kind;

// Mono 16-bit sine at the given level (dBFS of its mean power), from frame `first` on.
QByteArray tone(double dbfs, qint64 frames, qint64 first = 0)
{
    const double amplitude = std::sqrt(2.0) * std::pow(10.0, dbfs / 20.0);
    QByteArray pcm(frames * 2, Qt::Uninitialized);
    for (qint64 i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * M_PI * 440.0 * double(first + i) / Rate);
        qToLittleEndian<qint16>(qint16(std::lround(qBound(-1.0, v, 32767.0 / 32768.0) * 32768)),
                                pcm.data() + 2 * i);
    }
    return pcm;
}

VoiceDetector mono(double startDbfs = -40, double stopSeconds = 2)
{
    return VoiceDetector({Rate, 1, 16, startDbfs, stopSeconds});
}

// Feeds pcm in pieces of `piece` bytes (odd sizes split blocks and frames).
std::vector<Event> feedAll(VoiceDetector& detector, const QByteArray& pcm, qsizetype piece)
{
    std::vector<Event> events;
    for (qsizetype at = 0; at < pcm.size(); at += piece) {
        const auto more = detector.feed(pcm.constData() + at, qMin(piece, pcm.size() - at));
        events.insert(events.end(), more.begin(), more.end());
    }
    return events;
}
} // namespace

Q_DECLARE_METATYPE(std::vector<Event>)

class TestVoiceActivation : public QObject
{
    Q_OBJECT

private slots:
    // Quiet, 1 s of tone from 0.5 s on, quiet: starts at the tone's first block and stops
    // the stop time after its last, however the sound arrives.
    void burst_data()
    {
        QTest::addColumn<qsizetype>("piece");
        QTest::newRow("whole blocks") << qsizetype(882);
        QTest::newRow("odd pieces") << qsizetype(333);
        QTest::newRow("one big piece") << qsizetype(1 << 30);
    }
    void burst()
    {
        QFETCH(qsizetype, piece);
        VoiceDetector detector = mono();
        const QByteArray pcm =
            tone(-60, Rate / 2) + tone(-20, Rate, Rate / 2) + tone(-60, 3 * Rate, 3 * Rate / 2);
        const std::vector<Event> events = feedAll(detector, pcm, piece);
        const std::vector<Event> expected{{Kind::Start, Rate / 2},
                                          {Kind::Stop, Rate / 2 + Rate + 2 * Rate}};
        QCOMPARE(events, expected);
        QVERIFY(!detector.sounding());
    }

    // Two minutes of steady quiet at -56 dBFS, and a level just under the start level,
    // never start it; just over does at once.
    void levels_data()
    {
        QTest::addColumn<double>("dbfs");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("starts");
        QTest::newRow("-56 dBFS for two minutes") << -56.0 << 120 << false;
        QTest::newRow("-41 dBFS") << -41.0 << 10 << false;
        QTest::newRow("-39 dBFS") << -39.0 << 1 << true;
        QTest::newRow("digital silence") << -300.0 << 10 << false;
    }
    void levels()
    {
        QFETCH(double, dbfs);
        QFETCH(int, seconds);
        VoiceDetector detector = mono();
        const QByteArray second = tone(dbfs, Rate);
        bool started = false;
        for (int s = 0; s < seconds; ++s)
            for (const Event& event : detector.feed(second.constData(), second.size()))
                started = started || event.kind == Kind::Start;
        QTEST(started, "starts");
    }

    // Once started, sound between the stop level (6 dB under) and the start level keeps it
    // going; under the stop level for the stop time ends it.
    void hysteresis()
    {
        VoiceDetector detector = mono(-40, 1);
        QCOMPARE(detector.feed(tone(-30, Rate).constData(), Rate * 2).size(), size_t(1));
        QVERIFY(detector.feed(tone(-44, 3 * Rate).constData(), 3 * Rate * 2).empty());
        QVERIFY(detector.sounding());
        const auto events = detector.feed(tone(-47, 2 * Rate).constData(), 2 * Rate * 2);
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(events[0], (Event{Kind::Stop, 5 * Rate}));
    }

    // 8-bit unsigned sound: its middle (128) is silence.
    void eightBit()
    {
        VoiceDetector detector({11025, 1, 8, -40, 1});
        QByteArray quiet(11025, char(128));
        QVERIFY(detector.feed(quiet.constData(), quiet.size()).empty());
        QByteArray loud(11025, char(128));
        for (int i = 0; i < loud.size(); i += 2)
            loud[i] = char(200);
        const auto events = detector.feed(loud.constData(), loud.size());
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(events[0].frame, qint64(100 * 110)); // the block the loud sound began in
    }

    // A timer's stop on silence keeps every frame and ends once the quiet has lasted its
    // time, from the start too; sound under the start level but over the stop level is no
    // silence.
    void silenceStop_data()
    {
        QTest::addColumn<QByteArray>("pcm");
        QTest::addColumn<qint64>("endsAfter"); // bytes fed when it ends; -1: never
        QTest::newRow("loud, then quiet")
            << tone(-20, Rate) + tone(-60, 3 * Rate, Rate) << qint64(3 * Rate * 2);
        QTest::newRow("quiet from the start") << tone(-60, 3 * Rate) << qint64(2 * Rate * 2);
        QTest::newRow("soft but not silent") << tone(-44, 4 * Rate) << qint64(-1);
    }
    void silenceStop()
    {
        QFETCH(QByteArray, pcm);
        SilenceGate gate({Rate, 1, 16, -40, 5}, 2);
        QByteArray kept;
        qint64 endedAt = -1;
        const qsizetype block = 441 * 2;
        for (qsizetype at = 0; at < pcm.size(); at += block)
            if (gate.pass(pcm.constData() + at, qMin(block, pcm.size() - at), kept))
                endedAt = at + block;
        QTEST(endedAt, "endsAfter");
        QVERIFY(gate.endsRecording());
        QCOMPARE(kept, pcm);
    }

    // The pre-roll holds the newest frames, oldest first, however they came.
    void preRoll_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<QList<int>>("pieces"); // frames of each append
        QTest::newRow("not yet full") << 100 << QList<int>{30, 20};
        QTest::newRow("wraps") << 100 << QList<int>{70, 70, 70};
        QTest::newRow("one piece larger than it") << 100 << QList<int>{10, 250};
        QTest::newRow("exactly full") << 100 << QList<int>{100};
        QTest::newRow("none") << 0 << QList<int>{10};
    }
    void preRoll()
    {
        QFETCH(int, frames);
        QFETCH(QList<int>, pieces);
        PreRoll roll(frames, 2);
        QByteArray all;
        qint16 n = 0;
        for (int piece : pieces) {
            QByteArray bytes(piece * 2, Qt::Uninitialized);
            for (int i = 0; i < piece; ++i)
                qToLittleEndian<qint16>(n++, bytes.data() + 2 * i);
            roll.append(bytes.constData(), bytes.size());
            all += bytes;
        }
        const qsizetype held = qMin<qsizetype>(all.size(), frames * 2);
        QCOMPARE(roll.frames(), held / 2);
        QCOMPARE(roll.take(), all.right(held));
        QCOMPARE(roll.frames(), 0);
    }

    // Fed block by block with the pre-roll ahead of the detector, as a recording uses them:
    // what the recording begins with starts exactly one second before the tone.
    void recordingBeginsThePreRollBeforeTheTone()
    {
        VoiceDetector detector = mono();
        PreRoll roll(Rate, 2);
        const qint64 onset = 3 * Rate + 441 * 7;
        const QByteArray pcm = tone(-60, onset) + tone(-20, Rate, onset);
        const qsizetype block = 441 * 2;
        QByteArray file;
        for (qsizetype at = 0; at < pcm.size() && file.isEmpty(); at += block) {
            const auto events = detector.feed(pcm.constData() + at, block);
            if (!events.empty() && events[0].kind == Kind::Start) {
                QCOMPARE(events[0].frame, onset);
                file = roll.take() + pcm.mid(at, block);
            } else {
                roll.append(pcm.constData() + at, block);
            }
        }
        QCOMPARE(file, pcm.mid((onset - Rate) * 2, (Rate + 441) * 2));
    }
};

QTEST_GUILESS_MAIN(TestVoiceActivation)
#include "tst_recording_voice.moc"
