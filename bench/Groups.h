#pragma once

#include "bench/Figures.h"

#include <stdexcept>

class BenchRig;
class XServer;

struct BenchOptions {
    double soundSeconds = 3600; // of the long recording
    double pacedSpeed = 8;      // times real time, for the paced long recording
    int latencyRuns = 20;
    int idleSeconds = 30;
    int startUps = 10;
    int kills = 50;
    int memoryRuns = 5;    // launches of the program and of the bare window each
    int syncSeconds = 120; // of the real-time recording whose syncs are traced
};

// A measurement that could not be made; its group prints the reason instead of figures.
struct BenchFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each group starts its own sound server and program copies on the given display.
FigureTable measureLongRecording(const XServer& x, const BenchOptions& options, double speed);
FigureTable measureLatency(const XServer& x, const BenchOptions& options);
FigureTable measureIdleCost(const XServer& x, const BenchOptions& options);
FigureTable measureStartUp(const XServer& x, const BenchOptions& options);
FigureTable measureKills(const XServer& x, const BenchOptions& options);
FigureTable measureMemory(const XServer& x, const BenchOptions& options);
FigureTable measureDiskSyncs(const XServer& x, const BenchOptions& options);
// The volume slider in process against a private sound server; needs no display.
FigureTable measureVolumeSlider();
// sonvelle-encoder against the lame and flac commands; needs no display.
FigureTable measureEncoder(const BenchOptions& options);
// The recordings window over a folder of 1,000 recordings, in process; needs no display.
FigureTable measureRecordingsListing();

// The level meter: a paced recording with the meter visible beside parec, the idle window with
// the meter off, and how soon a step to full scale shows on the meter.
FigureTable measureLevelMeter(const XServer& x, const BenchOptions& options);

// What a paced recording beside parec (see measureLongRecording) costs the program.
struct PacedCost {
    double cpu = 0;        // CPU seconds of the program
    double parecCpu = 0;   // of parec with the server's default fragments
    qint64 fed = 0;        // frames
    qint64 lost = 0;       // frames fed and not in the file
    int breaks = 0;        // in the counter
    QStringList threadCpu; // the program's, "name 1.2 s" a thread
};
PacedCost measurePacedCost(BenchRig& rig, const BenchOptions& options, double speed);

// What a window left alone costs over `seconds`: CPU time, context switches, who woke up.
struct IdleSample {
    double cpuSeconds = 0;
    double switchesPerSecond = 0;
    QStringList busyThreads; // "name 1.2/s" for each thread that woke up at all
    double busiest = 0;      // switches per second of the busiest thread
};
IdleSample sampleIdle(qint64 pid, int seconds);
