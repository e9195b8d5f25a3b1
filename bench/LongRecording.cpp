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

namespace
{

constexpr qint64 HeaderBytes = 44; // near enough for parec's header too: only for progress

// One recorder of the comparison, watched while the sound goes through.
struct Side {
    qint64 pid = 0;
    QString path;
    double cpuAtStart = 0;
    double cpu = 0;
    qint64 size = 0;
    qint64 lastGrowthMs = 0;
    qint64 rssAtMark = -1; // KiB
    qint64 rssAtEnd = 0;
    qint64 peakRss = 0;
    CounterScan scan;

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
        return quietMs > 1000 && (size - HeaderBytes >= fedBytes || quietMs > 5000);
    }
    void finish()
    {
        cpu = cpuSeconds(pid) - cpuAtStart;
        rssAtEnd = statusKiB(pid, QStringLiteral("VmRSS"));
        peakRss = statusKiB(pid, QStringLiteral("VmHWM"));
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

} // namespace

FigureTable measureLongRecording(const XServer& x, const BenchOptions& options, double speed)
{
    BenchRig rig(x);
    QString error;
    if (!rig.start(&error))
        throw BenchFailure(error.toStdString());
    const PcmFormat format = rig.format();
    const auto app = rig.newApp();
    if (!app->start())
        throw BenchFailure("the program did not start");

    QTemporaryDir parecDir;
    QProcess parec;
    parec.setProcessEnvironment(rig.pulse().environment());
    parec.start(QStringLiteral("parec"),
                {QStringLiteral("--device=sonvelle_in"), QStringLiteral("--file-format=wav"),
                 QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(format.rate),
                 QStringLiteral("--channels=%1").arg(format.channels),
                 parecDir.filePath(QStringLiteral("parec.wav"))});
    if (!parec.waitForStarted())
        throw BenchFailure("parec did not start");
    if (rig.key(QStringLiteral("ctrl+r")).atExit < 0 || !rig.waitForCaptures(2))
        throw BenchFailure("the program and parec did not both start capturing");

    Side sides[2];
    sides[0].pid = app->pid();
    sides[0].path = recordingPath(*app, 1);
    sides[1].pid = parec.processId();
    sides[1].path = parecDir.filePath(QStringLiteral("parec.wav"));
    for (Side& side : sides)
        side.cpuAtStart = cpuSeconds(side.pid);

    const qint64 frames = qint64(options.soundSeconds * format.rate);
    const qint64 fedBytes = frames * format.frameBytes();
    const double markSeconds = qMin(60.0, options.soundSeconds / 6);
    const qint64 markBytes = qint64(markSeconds * format.rate) * format.frameBytes();
    const double expectedSeconds =
        speed > 0 ? options.soundSeconds / speed : options.soundSeconds / 4;
    const qint64 deadlineMs = qint64(expectedSeconds * 2000) + 120000;
    QElapsedTimer clock;
    clock.start();
    rig.feeder().feed(frames, speed);
    qint64 fedMs = -1;
    for (;;) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
        const qint64 now = clock.elapsed();
        for (Side& side : sides)
            side.watch(now, markBytes);
        if (fedMs < 0 && !rig.feeder().busy())
            fedMs = now;
        if (fedMs >= 0 && sides[0].complete(now, fedBytes) && sides[1].complete(now, fedBytes))
            break;
        if (now > deadlineMs || rig.feeder().failed())
            throw BenchFailure("the sound did not go through in time");
    }
    for (Side& side : sides)
        side.finish();

    rig.key(QStringLiteral("ctrl+s"));
    const bool saved = app->waitForCaption(savedCaption(1), 60000);
    parec.terminate();
    parec.waitForFinished(10000);
    for (Side& side : sides)
        side.scan = scanCounter(side.path, format.channels);

    const auto lost = [&](const Side& side) { return frames - side.scan.frames; };
    const auto growth = [](const Side& side) { return side.rssAtEnd - side.rssAtMark; };
    const QString markName =
        markSeconds == 60 ? QStringLiteral("minute 1") : QStringLiteral("%1 s").arg(markSeconds);
    FigureTable table(QStringLiteral("%1 s of CD-quality sound fed %2")
                          .arg(options.soundSeconds)
                          .arg(speedName(speed)),
                      {QStringLiteral("Figure"), QStringLiteral("Sonvelle"),
                       QStringLiteral("parec"), QStringLiteral("Target"), QStringLiteral("Met")});
    const Side& me = sides[0];
    const Side& ref = sides[1];
    table.addRow({QStringLiteral("Wall seconds (feed start to last frame on disk)"),
                  number(me.lastGrowthMs / 1000.0), number(ref.lastGrowthMs / 1000.0),
                  QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("CPU seconds (user + system)"), number(me.cpu, 2),
                  number(ref.cpu, 2),
                  QStringLiteral("≤ 1.5 × parec's (%1)").arg(number(1.5 * ref.cpu, 2)),
                  metCell(me.cpu <= 1.5 * ref.cpu)});
    table.addRow({QStringLiteral("Peak RSS (VmHWM), MiB"), mib(me.peakRss), mib(ref.peakRss),
                  QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("RSS at %1 of sound, MiB").arg(markName), mib(me.rssAtMark),
                  mib(ref.rssAtMark), QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("RSS at the end, MiB"), mib(me.rssAtEnd), mib(ref.rssAtEnd),
                  QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("RSS growth from %1 to the end, KiB").arg(markName),
                  QString::number(growth(me)), QString::number(growth(ref)),
                  QStringLiteral("< 1024"), metCell(growth(me) < 1024)});
    table.addRow({QStringLiteral("Frames lost (fed − recorded)"), QString::number(lost(me)),
                  QString::number(lost(ref)), QStringLiteral("0"), metCell(lost(me) == 0)});
    table.addRow({QStringLiteral("Breaks in the counter (gaps, repeats)"),
                  QString::number(me.scan.breaks), QString::number(ref.scan.breaks),
                  QStringLiteral("0"), metCell(me.scan.breaks == 0)});
    table.addNote(QStringLiteral("%1 frames fed in %2 s (%3× real time); the first frame "
                                 "recorded holds counter value %4 (Sonvelle) and %5 (parec).")
                      .arg(frames)
                      .arg(number(fedMs / 1000.0))
                      .arg(number(options.soundSeconds * 1000.0 / double(qMax<qint64>(fedMs, 1))))
                      .arg(me.scan.first)
                      .arg(ref.scan.first));
    if (!saved)
        table.addNote(QStringLiteral("**The program did not show \"Saved!\" after Ctrl+S.**"));
    return table;
}
