#pragma once

#include "bench/CounterScan.h"

// What one recording's counter says about the moments around it, in frames. The frame "at"
// a moment is the number of frames fed by then.

// Sound missing after the start key (the file's first frame less the frame at the key) and
// before the stop key (the frame at the key less the one after the file's last). Negative:
// the file holds sound fed before the start key or after the stop key.
struct KeyLatency {
    qint64 afterStart = 0;
    qint64 beforeStop = 0;
};
KeyLatency keyLatency(const CounterScan& scan, qint64 atStartKey, qint64 atStopKey);

// A recording killed at a moment, scanned over the frames its header declares: whether the
// file is intact (its sizes fit and the declared frames are one unbroken run of the counter),
// and the sound fed up to the kill that the header does not declare.
struct KilledRecording {
    bool intact = false;
    qint64 missing = 0;
};
// atCapture: the frame at which the capture ran, taken as the start when nothing is declared.
KilledRecording killedRecording(const CounterScan& declared, qint64 atCapture, qint64 atKill);
