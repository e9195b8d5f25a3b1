// The benchmark's figures from recordings of its counter made up here, with the faults the
// figures are there to show.
#include "bench/CounterScan.h"
#include "bench/Figures.h"
#include "bench/KeyFigures.h"
#include "bench/SyncTrace.h"
#include "tests/harness/WavTestFiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace
{
constexpr int Rate = 44100;
constexpr int FrameBytes = 4;
// Stretches of the counter one after another: (first frame, frames).
using Runs = QList<QPair<qint64, int>>;
} // namespace

class TestBenchFigures : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // A recording of the counter's frames [first, first + frames), a header declaring
    // `declaredFrames` of them (all when negative).
    QString recording(const QString& name, const Runs& runs, qint64 declaredFrames = -1)
    {
        QByteArray data;
        for (const auto& [first, frames] : runs)
            data += wideCounter(first, frames);
        const quint32 declared =
            declaredFrames < 0 ? quint32(data.size()) : quint32(declaredFrames * FrameBytes);
        QByteArray header = presetHeader(2, 16, Rate);
        put32(header, 4, 36 + declared);
        put32(header, 40, declared);
        const QString path = dir.filePath(name);
        return writeFile(path, header + data) ? path : QString();
    }

    static double ms(qint64 frames) { return 1000.0 * double(frames) / Rate; }

private slots:
    void counterNamesEveryFrame_data()
    {
        QTest::addColumn<qint64>("frame");
        QTest::newRow("0") << qint64(0);
        QTest::newRow("last before the first wrap") << qint64(65535);
        QTest::newRow("first after it") << qint64(65536);
        QTest::newRow("an hour in") << qint64(3600) * Rate + 17;
    }

    void counterNamesEveryFrame()
    {
        QFETCH(qint64, frame);
        const QByteArray bytes = wideCounter(frame, 1);
        QCOMPARE(bytes.size(), FrameBytes);
        QCOMPARE(counterFrame(bytes.constData()), frame);
    }

    // The start key at frame 100000; the first second after it never reached the file, and
    // the recording ends exactly at the stop key.
    void latencyOfASecondLostAtTheStart()
    {
        const qint64 atStart = 100000;
        const qint64 atStop = atStart + 3 * Rate;
        const CounterScan scan = scanCounter(recording("late.wav", {{atStart + Rate, 2 * Rate}}));
        QVERIFY(scan.unbroken());
        const KeyLatency latency = keyLatency(scan, atStart, atStop);
        QCOMPARE(ms(latency.afterStart), 1000.0);
        QCOMPARE(ms(latency.beforeStop), 0.0);
    }

    // The other way: the file holds 20 ms from before the start key and stops 1 s before the
    // stop key. The worst of the figures is the largest either way.
    void latencyBothWays()
    {
        const qint64 atStart = 250000;
        const qint64 atStop = atStart + 2 * Rate;
        const CounterScan scan =
            scanCounter(recording("early.wav", {{atStart - Rate / 50, Rate + Rate / 50}}));
        const KeyLatency latency = keyLatency(scan, atStart, atStop);
        QCOMPARE(ms(latency.afterStart), -20.0);
        QCOMPARE(ms(latency.beforeStop), 1000.0);
        QCOMPARE(worstAbsolute({5.0, -20.0, 3.0}), 20.0);
        QCOMPARE(worstAbsolute({ms(latency.beforeStop), -5.0}), 1000.0);
    }

    void killedRecordingFigures_data()
    {
        QTest::addColumn<Runs>("runs");
        QTest::addColumn<qint64>("declared"); // frames; -1: all
        QTest::addColumn<bool>("intact");
        QTest::addColumn<double>("missingMs");
        const qint64 atCapture = 70000;
        QTest::newRow("header 0.5 s behind")
            << Runs{{atCapture, 2 * Rate}} << qint64(Rate + Rate / 2) << true << 500.0;
        QTest::newRow("everything declared")
            << Runs{{atCapture, 2 * Rate}} << qint64(-1) << true << 0.0;
        QTest::newRow("a second lost inside")
            << Runs{{atCapture, Rate / 2}, {atCapture + Rate + Rate / 2, Rate / 2}} << qint64(-1)
            << false << 1000.0;
        QTest::newRow("nothing declared") << Runs{{atCapture, Rate}} << qint64(0) << true << 2000.0;
    }

    // Killed 2 s after the capture ran, at frame 70000 + 88200.
    void killedRecordingFigures()
    {
        QFETCH(Runs, runs);
        QFETCH(qint64, declared);
        QFETCH(bool, intact);
        QFETCH(double, missingMs);
        const qint64 atCapture = 70000;
        const QString path = recording("killed.wav", runs, declared);
        const KilledRecording killed = killedRecording(scanCounter(path, ScanExtent::Declared),
                                                       atCapture, atCapture + 2 * Rate);
        QCOMPARE(killed.intact, intact);
        QCOMPARE(ms(killed.missing), missingMs);
    }

    // What strace writes while attached to the capture thread: the syncs every 2 s, one that
    // failed, and a call cut short when strace detached, which has no duration to count.
    void syncTraceFigures()
    {
        const QByteArray log = "1765600000.000100 fdatasync(7)          = 0 <0.001500>\n"
                               "1765600002.000100 fdatasync(7)          = 0 <0.012000>\n"
                               "1765600004.500100 fdatasync(7)          = -1 EIO (Input/output "
                               "error) <0.000200>\n"
                               "1765600006.000100 fdatasync(7)          = 0 <0.002500>\n"
                               "1765600008.000100 fdatasync(7 <unfinished ...>) = ?\n"
                               "1765600008.100000 +++ exited with 0 +++\n";
        const QList<SyncCall> calls = parseSyncTrace(log);
        QCOMPARE(calls.size(), 4);
        QCOMPARE(calls[1].at, 1765600002.0001);
        QCOMPARE(calls[1].seconds, 0.012);
        QVERIFY(calls[2].failed);
        QVERIFY(!calls[3].failed);

        const SyncFigures figures = syncFigures(calls);
        QCOMPARE(figures.calls, 4);
        QCOMPARE(figures.failed, 1);
        // Times since the epoch carry a fraction of a microsecond of rounding.
        QVERIFY(qAbs(figures.perMinute - 30.0) < 1e-3); // 3 gaps over 6 s
        QVERIFY(qAbs(figures.longestGap - 2.5) < 1e-6);
        QCOMPARE(figures.worstStall, 0.012);
        QCOMPARE(figures.medianStall, 0.002);
    }

    void syncFiguresOfTooFewCalls()
    {
        QCOMPARE(syncFigures({}).perMinute, 0.0);
        QCOMPARE(syncFigures({{1765600000.0, 0.001, false}}).perMinute, 0.0);
    }

    void headerThatDeclaresMoreThanIsThereDoesNotFit()
    {
        const CounterScan scan = scanCounter(recording("short.wav", {{0, Rate}}, 2 * Rate));
        QVERIFY(!scan.sizesConsistent());
        QCOMPARE(scan.frames, qint64(Rate)); // only what is on disk is scanned
    }
};

QTEST_GUILESS_MAIN(TestBenchFigures)
#include "tst_benchfigures.moc"
