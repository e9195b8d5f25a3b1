// What the window costs while it waits: CPU time and context switches of every thread.
#include "bench/BenchRig.h"
#include "bench/Groups.h"
#include "bench/ProcStats.h"

#include <QHash>

#include <thread>

// Snapshots each thread's switch counts and the process's CPU time, sleeps, and takes the
// differences.
IdleSample sampleIdle(qint64 pid, int seconds)
{
    QHash<qint64, ThreadSwitches> before;
    for (const ThreadSwitches& t : threadSwitches(pid))
        before.insert(t.tid, t);
    const double cpuBefore = cpuSeconds(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds)); // the window left alone
    IdleSample sample;
    sample.cpuSeconds = cpuSeconds(pid) - cpuBefore;
    for (const ThreadSwitches& t : threadSwitches(pid)) {
        // A thread started during the sleep is compared against a default-constructed entry. A
        // thread that ended during the sleep is not counted at all.
        const qint64 switches = t.total() - before.value(t.tid).total();
        // For example, 45 switches over 30 s gives 1.5 per second.
        const double rate = double(switches) / seconds;
        sample.switchesPerSecond += rate;
        sample.busiest = qMax(sample.busiest, rate);
        if (switches > 0)
            sample.busyThreads.append(QStringLiteral("%1 %2/s").arg(t.name, number(rate, 2)));
    }
    return sample;
}

FigureTable measureIdleCost(const XServer& x, const BenchOptions& options)
{
    BenchRig rig(x);
    rig.start();
    const auto app = rig.startedApp();
    // Two seconds let start-up finish its work before sampling begins.
    std::this_thread::sleep_for(std::chrono::seconds(2)); // start-up's own work done
    const IdleSample fresh = sampleIdle(app->pid(), options.idleSeconds);

    // The same window after one recording: its timer and capture must be gone again.
    rig.startRecording();
    // Feeds one second of counter, since rate frames at 1.0 plays for one second.
    rig.feeder().feed(rig.format().rate, 1.0);
    waitUntil([&] { return !rig.feeder().busy(); });
    rig.key(QStringLiteral("ctrl+s"));
    // waitForCaptures(0) requires the capture stream to be gone once the save is done.
    if (!app->waitForCaption(savedCaption(1)) || !rig.waitForCaptures(0))
        throw BenchFailure("Ctrl+S did not save the recording");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const IdleSample after = sampleIdle(app->pid(), options.idleSeconds);

    FigureTable table(
        QStringLiteral("Idle cost (window open, not recording, %1 s)").arg(options.idleSeconds),
        {QStringLiteral("Figure"), QStringLiteral("Fresh window"),
         QStringLiteral("After one recording"), QStringLiteral("Target"), QStringLiteral("Met")});
    table.addRow({QStringLiteral("CPU seconds"), number(fresh.cpuSeconds, 2),
                  number(after.cpuSeconds, 2), QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("Context switches per second, all threads"),
                  number(fresh.switchesPerSecond, 2), number(after.switchesPerSecond, 2),
                  QStringLiteral("–"), QStringLiteral("–")});
    // A periodic timer of 1 s or faster shows as at least one switch a second in its thread.
    const bool quiet = fresh.busiest < 0.5 && after.busiest < 0.5;
    table.addRow({QStringLiteral("Busiest thread, switches per second"), number(fresh.busiest, 2),
                  number(after.busiest, 2), QStringLiteral("no periodic wake-ups (< 0.5/s)"),
                  metCell(quiet)});
    // Lists the threads that woke up, or "none" when no thread switched at all.
    const auto threads = [](const IdleSample& s) {
        return s.busyThreads.isEmpty() ? QStringLiteral("none") : s.busyThreads.join(", ");
    };
    table.addNote(QStringLiteral("Threads that woke up, fresh window: %1.").arg(threads(fresh)));
    table.addNote(
        QStringLiteral("Threads that woke up after one recording: %1.").arg(threads(after)));
    return table;
}
