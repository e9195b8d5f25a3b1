#pragma once

#include "bench/Figures.h"

#include <stdexcept>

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
