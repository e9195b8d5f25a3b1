// The capture thread's syncs to the disk during a real-time recording, timed from outside by
// strace attached to that thread alone.
#include "bench/BenchRig.h"
#include "bench/CounterScan.h"
#include "bench/Groups.h"
#include "bench/ProcStats.h"
#include "bench/SyncTrace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

// Looks up the capture thread's id among the process's threads by exact name, and throws when no
// thread has that name.
qint64 captureThread(qint64 pid)
{
    // The kernel keeps 15 characters of a thread's name.
    for (const ThreadSwitches& thread : threadSwitches(pid)) {
        if (thread.name == QLatin1String("sonvelle-captur"))
            return thread.tid;
    }
    throw BenchFailure("the program has no capture thread");
}

// strace attached to one thread, writing each fdatasync it makes with its time and duration.
class SyncTracer
{
public:
    // Runs strace with absolute microsecond timestamps (-ttt) and each call's duration (-T),
    // tracing only fdatasync, into logPath. It blocks until strace reports it attached or exits,
    // and throws with whatever strace printed otherwise.
    SyncTracer(qint64 tid, const QString& logPath)
    {
        strace_.start(QStringLiteral("strace"),
                      {QStringLiteral("-ttt"), QStringLiteral("-T"), QStringLiteral("-e"),
                       QStringLiteral("trace=fdatasync"), QStringLiteral("-o"), logPath,
                       QStringLiteral("-p"), QString::number(tid)});
        QByteArray said;
        // stderr is added up across polls because the word "attached" may arrive split over
        // several reads.
        const bool attached = waitUntil([&] {
            said += strace_.readAllStandardError();
            return said.contains("attached") || strace_.state() == QProcess::NotRunning;
        });
        // The NotRunning check is repeated because strace can print something and then exit
        // without attaching.
        if (!attached || strace_.state() == QProcess::NotRunning)
            throw BenchFailure(QStringLiteral("strace did not attach: %1")
                                   .arg(QString::fromLocal8Bit(said))
                                   .toStdString());
    }
    ~SyncTracer() { detach(); }
    // Returns at once when strace has already ended, so the destructor does nothing after an
    // explicit detach. Otherwise it asks strace to stop, waits up to 10 s, and kills it if it is
    // still running.
    void detach()
    {
        if (strace_.state() == QProcess::NotRunning)
            return;
        strace_.terminate(); // strace detaches and leaves the thread running
        if (!strace_.waitForFinished(10000))
            strace_.kill();
        strace_.waitForFinished(2000);
    }

private:
    QProcess strace_;
};

} // namespace

// The order matters. The tracer attaches only after the recording has started, and the counter is
// fed only once the tracer has attached. The tracer is detached before Ctrl+S, so the log holds
// the syncs of the recording and none of the save.
FigureTable measureDiskSyncs(const XServer& x, const BenchOptions& options)
{
    BenchRig rig(x);
    rig.start();
    const auto app = rig.startedApp();
    rig.startRecording();
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath(QStringLiteral("syncs.log"));
    SyncTracer tracer(captureThread(app->pid()), logPath);

    // At 120 s and 44100 Hz this is 5,292,000 frames.
    const qint64 frames = qint64(options.syncSeconds) * rig.format().rate;
    rig.feeder().feed(frames, 1.0);
    // The timeout is twice the sound's length plus 30 s, in milliseconds: 270,000 ms for 120 s.
    if (!waitUntil([&] { return !rig.feeder().busy(); }, options.syncSeconds * 2000 + 30000) ||
        rig.feeder().failed())
        throw BenchFailure("the sound did not go through in time");
    tracer.detach();
    rig.key(QStringLiteral("ctrl+s"));
    if (!app->waitForCaption(savedCaption(1), 60000))
        throw BenchFailure("the program did not show \"Saved!\" after Ctrl+S");

    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        throw BenchFailure("strace wrote no log");
    const SyncFigures syncs = syncFigures(parseSyncTrace(log.readAll()));
    // Scans every whole frame on disk in the first recording, not just those the header declares.
    const CounterScan scan = scanCounter(recordingPath(*app, 1));
    // Frames fed less frames on disk. A negative value means the file holds more frames than were
    // fed.
    const qint64 lost = frames - scan.frames;

    FigureTable table(QStringLiteral("Syncs to the disk while recording (%1 s at real time)")
                          .arg(options.syncSeconds),
                      {QStringLiteral("Figure"), QStringLiteral("Value"), QStringLiteral("Target"),
                       QStringLiteral("Met")});
    table.addRow({QStringLiteral("Data syncs (fdatasync) on the capture thread per minute"),
                  number(syncs.perMinute, 3), QStringLiteral("≥ 30"),
                  metCell(syncs.perMinute >= 30)});
    table.addRow({QStringLiteral("Longest time between two syncs, s"), number(syncs.longestGap, 2),
                  QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("Capture thread stalled in a sync, median ms"),
                  number(syncs.medianStall * 1000, 2), QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("Capture thread stalled in a sync, worst ms"),
                  number(syncs.worstStall * 1000, 2), QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("Failed syncs"), QString::number(syncs.failed),
                  QStringLiteral("0"), metCell(syncs.failed == 0)});
    table.addRow({QStringLiteral("Frames lost (fed − recorded)"), QString::number(lost),
                  QStringLiteral("0"), metCell(lost == 0)});
    table.addRow({QStringLiteral("Breaks in the counter (gaps, repeats)"),
                  QString::number(scan.breaks), QStringLiteral("0"), metCell(scan.breaks == 0)});
    // The note states how the figures were traced and the folder the recording was written in.
    table.addNote(
        QStringLiteral("%1 syncs traced by `strace -ttt -T -e trace=fdatasync -p` attached to "
                       "the capture thread alone while the counter was fed at real time; a stall "
                       "is the time the thread spent inside fdatasync. The recording is written in "
                       "%2.")
            .arg(syncs.calls)
            .arg(QDir::tempPath()));
    return table;
}
