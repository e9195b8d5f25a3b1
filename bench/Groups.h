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
// sonvelle-encoder against the lame and flac commands; needs no display.
FigureTable measureEncoder(const BenchOptions& options);
