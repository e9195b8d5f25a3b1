// The level meter's figures: what a recording costs with the meter showing it, that the idle
// window with the meter off stays asleep, and how soon a step to full scale reaches the meter.
#include "bench/BenchRig.h"
#include "bench/Groups.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <thread>

namespace
{
using namespace std::chrono;

// Upper bound on the program's CPU seconds over parec's in the paced recording; 1.15 allows at
// most 15 % more.
constexpr double MaxCpuRatio = 1.15;
// Largest allowed delay, in ms, from a step's feed start to the first repaint that shows it at
// full scale.
constexpr double MaxLatencyMs = 60;
// Names the file the meter writes its trace into. It is set in this process's environment for the
// paced rig and inserted into the step app's own environment.
const QByteArray TraceVariable = "SONVELLE_METER_TRACE";

// The meter's trace (see LevelMeter): one repaint a line, its moment and its levels.
struct Repaint {
    // Built from the line's first field in microseconds as a steady_clock point, so it can be
    // compared directly with the feeder's feedStarted().
    steady_clock::time_point at;
    // The largest of the line's remaining fields.
    float loudest = 0;
};

// An unreadable file gives an empty list. Lines with fewer than two space-separated fields,
// including the empty piece after a final newline, are skipped. For example, "1500000 0.2 0.7"
// gives at = 1.5 s on the clock and loudest = 0.7.
QList<Repaint> readTrace(const QString& path)
{
    QList<Repaint> repaints;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return repaints;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 2)
            continue;
        Repaint r{steady_clock::time_point(microseconds(fields[0].toLongLong()))};
        for (qsizetype i = 1; i < fields.size(); ++i)
            r.loudest = qMax(r.loudest, fields[i].toFloat());
        repaints.append(r);
    }
    return repaints;
}

QByteArray silentFrames(int frames)
{
    // Four zero bytes per frame, the same frame size that fullScaleFrames writes.
    return QByteArray(qsizetype(frames) * 4, '\0');
}

// Full scale in both channels: +32767 and -32768 in turn, every 50 frames.
QByteArray fullScaleFrames(qint64 first, int frames)
{
    QByteArray pcm;
    pcm.reserve(qsizetype(frames) * 4);
    for (qint64 n = first; n < first + frames; ++n) {
        // The 50-frame block that n falls in picks the sign. Even blocks get 0x8000 (−32768) and
        // odd blocks 0x7fff (+32767), written low byte first; for example, n = 75 is in block 1
        // and gives ff 7f.
        const char high = (n / 50) % 2 ? char(0x7f) : char(0x80);
        const char low = (n / 50) % 2 ? char(0xff) : char(0x00);
        // The same sample goes into both channels.
        pcm.append(low).append(high).append(low).append(high);
    }
    return pcm;
}

struct LatencyRuns {
    QList<double> ms; // from the step's first write into the source to the meter's repaint
    int missed = 0;   // steps the meter never showed
};

// While recording: silence, then a step to full scale fed at real time, again and again.
LatencyRuns measureSteps(BenchRig& rig, const QString& trace, int runs)
{
    CounterFeeder& feeder = rig.feeder();
    const int rate = rig.format().rate;
    LatencyRuns result;
    for (int n = 0; n < runs; ++n) {
        // The signal takes the first frame's number and a count and returns that many frames of
        // PCM; here every one is silent.
        feeder.setSignal([](qint64, int frames) { return silentFrames(frames); });
        feeder.feed(rate, 1.0); // long enough for the level to fall to nothing
        waitUntil([&] { return !feeder.busy(); }, 20000);
        feeder.setSignal(fullScaleFrames);
        // A quarter second of full scale at real time, for example 11025 frames at 44100 Hz.
        feeder.feed(rate / 4, 1.0);
        waitUntil([&] { return !feeder.busy(); }, 20000);
        std::this_thread::sleep_for(200ms); // the last repaints written
        // Read after the full-scale feed has finished; the step's latency is measured from this
        // moment.
        const auto step = feeder.feedStarted();
        const QList<Repaint> repaints = readTrace(trace);
        // The whole trace is reread for each step, so r.at >= step skips the repaints of earlier
        // steps. The first later repaint with a level of at least 0.99 counts as showing the step.
        const auto shown = std::find_if(repaints.begin(), repaints.end(), [&](const Repaint& r) {
            return r.at >= step && r.loudest >= 0.99f;
        });
        if (shown == repaints.end())
            ++result.missed;
        else
            result.ms.append(duration<double, std::milli>(shown->at - step).count());
    }
    feeder.setSignal({});
    return result;
}

} // namespace

// Two rigs run in turn. The first records the paced run with the trace on, for its cost and
// repaint count. The second starts the program with its own trace, samples it idle, then records
// the steps and saves with Ctrl+S.
FigureTable measureLevelMeter(const XServer& x, const BenchOptions& options)
{
    QTemporaryDir traces;
    const QString pacedTrace = traces.filePath(QStringLiteral("paced.trace"));
    const QString stepTrace = traces.filePath(QStringLiteral("steps.trace"));

    // The paced recording beside parec, the counter (whose peaks change every block) on the
    // meter; the program started by it inherits the trace's name.
    PacedCost paced;
    {
        // Set before the rig starts so the program it launches inherits it, and unset afterwards
        // so the second rig's program does not write into the paced trace.
        qputenv(TraceVariable.constData(), pacedTrace.toLocal8Bit());
        BenchRig rig(x);
        rig.start();
        paced = measurePacedCost(rig, options, options.pacedSpeed);
        qunsetenv(TraceVariable.constData());
    }
    // Every line left in the paced trace counts as one repaint during that recording.
    const qsizetype pacedRepaints = readTrace(pacedTrace).size();

    BenchRig rig(x);
    rig.start();
    auto app = rig.newApp();
    app->environment().insert(QString::fromLatin1(TraceVariable), stepTrace);
    if (!app->start())
        throw BenchFailure("the program did not start");
    std::this_thread::sleep_for(2s); // start-up's own work done
    // Sampled before startRecording, so the figure covers the idle window with the meter off.
    const IdleSample idle = sampleIdle(app->pid(), options.idleSeconds);
    rig.startRecording();
    const LatencyRuns steps = measureSteps(rig, stepTrace, options.latencyRuns);
    rig.key(QStringLiteral("ctrl+s"));
    // The step run is this program's first recording, hence savedCaption(1).
    if (!app->waitForCaption(savedCaption(1)))
        throw BenchFailure("Ctrl+S did not save the recording");

    FigureTable table(QStringLiteral("Level meter"),
                      {QStringLiteral("Figure"), QStringLiteral("Sonvelle"),
                       QStringLiteral("Target"), QStringLiteral("Met")});
    // The 1e-9 floor keeps the ratio finite if parec's CPU time reads as zero.
    const double ratio = paced.cpu / qMax(paced.parecCpu, 1e-9);
    table.addRow({QStringLiteral("Recording at %1× real time with the meter showing it: CPU "
                                 "seconds (parec's)")
                      .arg(options.pacedSpeed),
                  QStringLiteral("%1 (%2)").arg(number(paced.cpu, 2), number(paced.parecCpu, 2)),
                  QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("CPU ratio to parec"), number(ratio, 2),
                  QStringLiteral("≤ %1").arg(number(MaxCpuRatio, 2)),
                  metCell(ratio <= MaxCpuRatio)});
    // Met needs both no frames lost and no breaks in the counter, though only the lost count is
    // shown.
    table.addRow({QStringLiteral("Frames lost (fed − recorded)"), QString::number(paced.lost),
                  QStringLiteral("0"), metCell(paced.lost == 0 && paced.breaks == 0)});
    table.addRow({QStringLiteral("Idle, meter off: busiest thread, switches per second"),
                  number(idle.busiest, 2), QStringLiteral("no periodic wake-ups (< 0.5/s)"),
                  metCell(idle.busiest < 0.5)});
    // One missed step or an empty list fails the target, even when every measured step was quick.
    const bool latencyMet =
        steps.missed == 0 && !steps.ms.isEmpty() && worst(steps.ms) <= MaxLatencyMs;
    table.addRow({QStringLiteral("Silence to full scale on the meter, ms (median)"),
                  steps.ms.isEmpty() ? QStringLiteral("–") : number(median(steps.ms)),
                  QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("Silence to full scale on the meter, ms (worst)"),
                  steps.ms.isEmpty() ? QStringLiteral("–") : number(worst(steps.ms)),
                  QStringLiteral("≤ %1").arg(number(MaxLatencyMs, 0)), metCell(latencyMet)});
    table.addNote(QStringLiteral("%1 s of sound in the paced recording (%2 frames, %3 breaks in "
                                 "the counter); the meter repainted %4 times during it. CPU "
                                 "seconds by thread: %5.")
                      .arg(options.soundSeconds)
                      .arg(paced.fed)
                      .arg(paced.breaks)
                      .arg(pacedRepaints)
                      .arg(paced.threadCpu.join(QStringLiteral(", "))));
    table.addNote(QStringLiteral("Latency: %1 steps (%2 not shown), each from the moment its "
                                 "first block was written into the pipe source to the meter's "
                                 "repaint showing it (the meter's own trace, same monotonic "
                                 "clock). Threads that woke up while idle: %3.")
                      .arg(options.latencyRuns)
                      .arg(steps.missed)
                      .arg(idle.busyThreads.isEmpty() ? QStringLiteral("none")
                                                      : idle.busyThreads.join(", ")));
    return table;
}
