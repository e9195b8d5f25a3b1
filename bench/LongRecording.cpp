// The long recording: the real program and parec side by side on the same fed source.
#include "bench/BenchRig.h"
#include "bench/CounterScan.h"
#include "bench/Groups.h"
#include "bench/ProcStats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>

namespace
{

// Subtracted from a file's size to estimate the sound bytes on disk; it is used only for the mark
// and for the completeness check.
constexpr qint64 HeaderBytes = 44; // near enough for parec's header too: only for progress

// One recorder of the comparison, watched while the sound goes through.
struct Side {
    qint64 pid = 0;
    QString path;
    // Read once all three recorders are capturing and just before the feed; finish() subtracts it.
    double cpuAtStart = 0;
    double cpu = 0;
    qint64 switchesAtStart = 0;
    qint64 switches = 0; // context switches of all its threads while the sound went through
    qint64 size = 0;
    // Elapsed milliseconds on the run's clock when the file size last changed.
    qint64 lastGrowthMs = 0;
    // Stays −1 until the sound on disk first reaches markBytes; it is then read exactly once.
    qint64 rssAtMark = -1; // KiB
    qint64 rssAtEnd = 0;
    qint64 peakRss = 0;
    QStringList threadCpu;
    CounterScan scan;

    // Called on every 50 ms poll. Records a size change and its moment, and reads RSS the first
    // time the sound on disk reaches the mark.
    void watch(qint64 nowMs, qint64 markBytes)
    {
        const qint64 now = QFileInfo(path).size();
        if (now != size) {
            size = now;
            lastGrowthMs = nowMs;
        }
        if (rssAtMark < 0 && size - HeaderBytes >= markBytes)
            rssAtMark = statusKiB(pid, QStringLiteral("VmRSS"));
    }
    // Everything fed is on disk, or nothing more has come for a while.
    bool complete(qint64 nowMs, qint64 fedBytes) const
    {
        const qint64 quietMs = nowMs - lastGrowthMs;
        // At least 1 s without growth is needed in every case, and then either every fed byte is
        // on disk or the quiet has lasted over 5 s. For example, a file 1 MB short that has been
        // quiet for 3 s is not complete; after 5.05 s it is.
        return quietMs > 1000 && (size - HeaderBytes >= fedBytes || quietMs > 5000);
    }
    // Called once every side is complete and before Ctrl+S, so the figures cover only the sound
    // going through.
    void finish()
    {
        cpu = cpuSeconds(pid) - cpuAtStart;
        switches = contextSwitches(pid) - switchesAtStart;
        rssAtEnd = statusKiB(pid, QStringLiteral("VmRSS"));
        peakRss = statusKiB(pid, QStringLiteral("VmHWM"));
        threadCpu = threadCpuSeconds(pid);
    }
};

QString mib(qint64 kib)
{
    return number(double(kib) / 1024.0, 1);
}

QString speedName(double speed)
{
    return speed == CounterFeeder::AsFastAsTaken ? QStringLiteral("as fast as the server takes it")
                                                 : QStringLiteral("at %1× real time").arg(speed);
}

// The program and two parecs, one with the server's default fragments and one with 20 ms
// fragments like the program's capture stream, recording the same fed source.
struct LongRun {
    // Index 0 is the program, 1 is parec with the server's default fragments, and 2 is parec with
    // 20 ms fragments.
    Side sides[3];
    qint64 frames = 0;
    qint64 fedMs = 0;
    // Seconds of sound at which each side's RSS is read.
    double markSeconds = 0;
    bool saved = false;
};

// Records the sonvelle_in device as s16le WAV in the rig's rate and channel count into path.
QStringList parecArguments(const PcmFormat& format, const QString& path)
{
    return {QStringLiteral("--device=sonvelle_in"),
            QStringLiteral("--file-format=wav"),
            QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=%1").arg(format.rate),
            QStringLiteral("--channels=%1").arg(format.channels),
            path};
}

void recordLong(BenchRig& rig, const BenchOptions& options, double speed, LongRun& run)
{
    const PcmFormat format = rig.format();
    const auto app = rig.startedApp();
    QTemporaryDir parecDir;
    QProcess parecs[2];
    const QStringList extra[2] = {{}, {QStringLiteral("--latency-msec=20")}};
    for (int i = 0; i < 2; ++i) {
        Side& side = run.sides[i + 1];
        side.path = parecDir.filePath(QStringLiteral("parec%1.wav").arg(i));
        // Each parec gets the rig's pulse environment, so it talks to the same server as the
        // program.
        parecs[i].setProcessEnvironment(rig.pulse().environment());
        parecs[i].start(QStringLiteral("parec"), extra[i] + parecArguments(format, side.path));
        if (!parecs[i].waitForStarted())
            throw BenchFailure("parec did not start");
        side.pid = parecs[i].processId();
    }
    rig.startRecording(3); // the program's capture beside the parecs'
    run.sides[0].pid = app->pid();
    run.sides[0].path = recordingPath(*app, 1);
    // Baselines are taken only after all three are recording, so start-up cost stays out of the
    // figures.
    for (Side& side : run.sides) {
        side.cpuAtStart = cpuSeconds(side.pid);
        side.switchesAtStart = contextSwitches(side.pid);
    }

    run.frames = qint64(options.soundSeconds * format.rate);
    const qint64 fedBytes = run.frames * format.frameBytes();
    // The mark falls at a sixth of the sound, capped at 60 s: 120 s of sound gives 20 s, and 600 s
    // gives 60 s.
    run.markSeconds = qMin(60.0, options.soundSeconds / 6);
    const qint64 markBytes = qint64(run.markSeconds * format.rate) * format.frameBytes();
    // Without a positive speed, the feed is assumed to take a quarter of the sound's length.
    const double expectedSeconds =
        speed > 0 ? options.soundSeconds / speed : options.soundSeconds / 4;
    // Twice the expected time plus two minutes; for example, 600 s at 1× gives 1,320,000 ms.
    const qint64 deadlineMs = qint64(expectedSeconds * 2000) + 120000;
    QElapsedTimer clock;
    clock.start();
    rig.feeder().feed(run.frames, speed);
    run.fedMs = -1;
    // Every 50 ms this lets events run, watches each side and notes when the feeder went idle. It
    // leaves once the feed is done and all three sides are complete, and throws past the deadline
    // or if the feeder fails.
    for (;;) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
        const qint64 now = clock.elapsed();
        for (Side& side : run.sides)
            side.watch(now, markBytes);
        if (run.fedMs < 0 && !rig.feeder().busy())
            run.fedMs = now;
        if (run.fedMs >= 0 && std::all_of(std::begin(run.sides), std::end(run.sides),
                                          [&](const Side& s) { return s.complete(now, fedBytes); }))
            break;
        if (now > deadlineMs || rig.feeder().failed())
            throw BenchFailure("the sound did not go through in time");
    }
    for (Side& side : run.sides)
        side.finish();

    // Ctrl+S comes after finish(), so the cost of saving stays outside the figures.
    rig.key(QStringLiteral("ctrl+s"));
    run.saved = app->waitForCaption(savedCaption(1), 60000);
    // Both parecs are stopped even when the program did not save, before the throw below.
    for (QProcess& parec : parecs) {
        parec.terminate();
        parec.waitForFinished(10000);
    }
    if (!run.saved)
        throw BenchFailure("the program did not show \"Saved!\" after Ctrl+S");
    // Scanned only after the program has saved and the parecs have ended, so each file's header is
    // its last.
    for (Side& side : run.sides)
        side.scan = scanCounter(side.path);
}

// One row per figure with a cell for each of the three sides; the CPU rows have a target only for
// a paced feed.
FigureTable longRecordingTable(const LongRun& run, const BenchOptions& options, double speed,
                               const PcmFormat& format)
{
    FigureTable table(QStringLiteral("%1 s of CD-quality sound fed %2")
                          .arg(options.soundSeconds)
                          .arg(speedName(speed)),
                      {QStringLiteral("Figure"), QStringLiteral("Sonvelle"),
                       QStringLiteral("parec"), QStringLiteral("parec, 20 ms fragments"),
                       QStringLiteral("Target"), QStringLiteral("Met")});
    // Target and met default to "–" for the rows shown for information.
    const auto row = [&](const QString& name, const std::function<QString(const Side&)>& cell,
                         const QString& target = QStringLiteral("–"),
                         const QString& met = QStringLiteral("–")) {
        table.addRow(
            {name, cell(run.sides[0]), cell(run.sides[1]), cell(run.sides[2]), target, met});
    };
    const Side& me = run.sides[0];
    const Side& parec = run.sides[1];
    // Frames fed minus frames found in that side's file.
    const auto lost = [&](const Side& side) { return run.frames - side.scan.frames; };
    const auto growth = [](const Side& side) { return side.rssAtEnd - side.rssAtMark; };
    // markSeconds is exactly 60 only when the 60 s cap applied.
    const QString mark = run.markSeconds == 60 ? QStringLiteral("minute 1")
                                               : QStringLiteral("%1 s").arg(run.markSeconds);

    row(QStringLiteral("Wall seconds (feed start to last frame on disk)"),
        [](const Side& s) { return number(s.lastGrowthMs / 1000.0); });
    // Held against parec when the sound comes at a steady pace; fed as fast as the server
    // takes it, every recorder loses most of it and the figure is for information.
    constexpr double MaxCpuRatio = 1.10;
    const bool paced = speed != CounterFeeder::AsFastAsTaken;
    row(
        QStringLiteral("CPU seconds (user + system)"),
        [](const Side& s) { return number(s.cpu, 2); },
        paced ? QStringLiteral("≤ %1 × parec's (%2)")
                    .arg(number(MaxCpuRatio, 2), number(MaxCpuRatio * parec.cpu, 2))
              : QStringLiteral("–"),
        paced ? metCell(me.cpu <= MaxCpuRatio * parec.cpu) : QStringLiteral("–"));
    row(
        QStringLiteral("CPU ratio to parec"),
        [&](const Side& s) { return number(s.cpu / qMax(parec.cpu, 1e-9), 2); },
        paced ? QStringLiteral("≤ %1").arg(number(MaxCpuRatio, 2)) : QStringLiteral("–"),
        paced ? metCell(me.cpu <= MaxCpuRatio * parec.cpu) : QStringLiteral("–"));
    row(QStringLiteral("Context switches, all threads"),
        [](const Side& s) { return QString::number(s.switches); });
    row(QStringLiteral("Peak RSS (VmHWM), MiB"), [](const Side& s) { return mib(s.peakRss); });
    row(QStringLiteral("RSS at %1 of sound, MiB").arg(mark),
        [](const Side& s) { return mib(s.rssAtMark); });
    row(QStringLiteral("RSS at the end, MiB"), [](const Side& s) { return mib(s.rssAtEnd); });
    row(
        QStringLiteral("RSS growth from %1 to the end, KiB").arg(mark),
        [&](const Side& s) { return QString::number(growth(s)); }, QStringLiteral("< 1024"),
        metCell(growth(me) < 1024));
    row(
        QStringLiteral("Frames lost (fed − recorded)"),
        [&](const Side& s) { return QString::number(lost(s)); }, QStringLiteral("0"),
        metCell(lost(me) == 0));
    // After the save the header is the file's own account of its length: it must declare
    // every whole frame on disk.
    const auto headerFits = [&](const Side& side) {
        // The sizes must agree, and the declared data bytes must equal whole frames times the
        // frame size; for example, 441000 stereo 16-bit frames must declare 1,764,000 bytes.
        return side.scan.sizesConsistent() &&
               qint64(side.scan.declaredBytes) == side.scan.frames * format.frameBytes();
    };
    row(
        QStringLiteral("Header declares every frame on disk (sizes fit the file)"),
        [&](const Side& s) { return headerFits(s) ? QStringLiteral("yes") : QStringLiteral("no"); },
        QStringLiteral("yes"), metCell(headerFits(me)));
    row(
        QStringLiteral("Breaks in the counter (gaps, repeats)"),
        [](const Side& s) { return QString::number(s.scan.breaks); }, QStringLiteral("0"),
        metCell(me.scan.breaks == 0));

    table.addNote(
        QStringLiteral("%1 frames fed in %2 s (%3× real time); the first frame "
                       "recorded holds counter value %4, %5 and %6.")
            .arg(run.frames)
            .arg(number(run.fedMs / 1000.0))
            .arg(number(options.soundSeconds * 1000.0 / double(qMax<qint64>(run.fedMs, 1))))
            .arg(me.scan.firstFrame)
            .arg(parec.scan.firstFrame)
            .arg(run.sides[2].scan.firstFrame));
    table.addNote(QStringLiteral("CPU seconds by thread, from its start to the end of the sound: "
                                 "Sonvelle: %1; parec: %2; parec, 20 ms fragments: %3.")
                      .arg(me.threadCpu.join(QStringLiteral(", ")),
                           parec.threadCpu.join(QStringLiteral(", ")),
                           run.sides[2].threadCpu.join(QStringLiteral(", "))));
    return table;
}

} // namespace

PacedCost measurePacedCost(BenchRig& rig, const BenchOptions& options, double speed)
{
    LongRun run;
    recordLong(rig, options, speed, run);
    const Side& me = run.sides[0];
    // Only the program's cost is set against parec with the server's default fragments; the 20 ms
    // parec is not used here.
    return {me.cpu,         run.sides[1].cpu, run.frames, run.frames - me.scan.frames,
            me.scan.breaks, me.threadCpu};
}

// A fresh rig and one long run, turned into the three-way comparison table.
FigureTable measureLongRecording(const XServer& x, const BenchOptions& options, double speed)
{
    BenchRig rig(x);
    rig.start();
    LongRun run;
    recordLong(rig, options, speed, run);
    return longRecordingTable(run, options, speed, rig.format());
}
