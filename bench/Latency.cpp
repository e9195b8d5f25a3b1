// How much sound around the Ctrl+R and Ctrl+S key events is missing from the file.
#include "bench/BenchRig.h"
#include "bench/CounterScan.h"
#include "bench/Groups.h"
#include "bench/KeyFigures.h"
#include "tests/harness/WavTestFiles.h"

// Starts the program, keeps a counter flowing into its source, then for each run sets a Ctrl+R and
// Ctrl+S pair against the frames the saved file holds. The table reports the median and the
// largest distance from zero at each end.
FigureTable measureLatency(const XServer& x, const BenchOptions& options)
{
    BenchRig rig(x);
    rig.start();
    const auto app = rig.startedApp();
    CounterFeeder& feeder = rig.feeder();
    // The counter is fed endlessly at 1.0 (real time), so sound keeps arriving through every run
    // and both ends of each file can be set against the key moments.
    feeder.feed(CounterFeeder::Endless, 1.0);
    // Once more frames than one second holds at the format's rate have been fed, the source is
    // known to take sound before any key is pressed.
    if (!waitUntil([&] { return feeder.framesFed() > rig.format().rate; }))
        throw BenchFailure("the source does not take the fed sound");

    QList<double> startMs;
    QList<double> stopMs;
    QList<double> xdotoolMs; // how long xdotool took from its start to its exit
    int breaks = 0;
    for (int n = 1; n <= options.latencyRuns; ++n) {
        const BenchRig::KeyMoment start = rig.key(QStringLiteral("ctrl+r"));
        // The key event's moment is taken as xdotool's exit; the span from atSpawn to atExit is
        // collected separately for the note.
        const qint64 atStart = start.atExit;
        if (atStart < 0 || !rig.waitForCaptures(1))
            throw BenchFailure("Ctrl+R did not start a capture");
        const QString path = recordingPath(*app, n);
        waitForSound(path, 20000, 1.0);
        const BenchRig::KeyMoment stop = rig.key(QStringLiteral("ctrl+s"));
        const qint64 atStop = stop.atExit;
        // The file is scanned only after both the caption for recording n has appeared and no
        // capture is left running.
        if (!app->waitForCaption(savedCaption(n), 20000) || !rig.waitForCaptures(0))
            throw BenchFailure("Ctrl+S did not save the recording");
        const CounterScan scan = scanCounter(path);
        if (scan.frames == 0)
            throw BenchFailure("a recording holds no sound");
        const KeyLatency latency = keyLatency(scan, atStart, atStop);
        startMs.append(rig.milliseconds(latency.afterStart));
        stopMs.append(rig.milliseconds(latency.beforeStop));
        // Breaks are summed over all runs and reported only in a note, not held against a target.
        breaks += scan.breaks;
        // Each run adds two xdotool durations, one per key, so xdotoolMs ends with 2 × latencyRuns
        // entries.
        for (const BenchRig::KeyMoment& key : {start, stop})
            xdotoolMs.append(rig.milliseconds(key.atExit - key.atSpawn));
    }

    FigureTable table(QStringLiteral("Start and stop latency (%1 recordings of about 1 s)")
                          .arg(options.latencyRuns),
                      {QStringLiteral("Figure"), QStringLiteral("Median"), QStringLiteral("Worst"),
                       QStringLiteral("Target"), QStringLiteral("Met")});
    // worstAbsolute is used so that −40 ms (sound from before the key) fails the < 30 target just
    // as +40 ms would.
    table.addRow({QStringLiteral("Sound missing after the Ctrl+R key event, ms"),
                  number(median(startMs)), number(worstAbsolute(startMs)), QStringLiteral("< 30"),
                  metCell(worstAbsolute(startMs) < 30)});
    table.addRow({QStringLiteral("Sound missing before the Ctrl+S key event, ms"),
                  number(median(stopMs)), number(worstAbsolute(stopMs)), QStringLiteral("< 30"),
                  metCell(worstAbsolute(stopMs) < 30)});
    table.addNote(
        QStringLiteral("The counter is fed at real time in 1 ms blocks. A key event's moment is "
                       "taken as xdotool's exit (key --delay 0); xdotool ran %1 ms from start "
                       "to exit (median), so the event itself may lie up to that much earlier. "
                       "A negative figure means the file holds sound fed before the Ctrl+R or "
                       "after the Ctrl+S key event; Worst is the largest distance from zero "
                       "either way. Every frame of the counter names its absolute number, so "
                       "a figure of any size reads true.")
            .arg(number(median(xdotoolMs))));
    table.addNote(QStringLiteral("Breaks in the counter inside the recordings: %1.").arg(breaks));
    return table;
}
