/*
 * Turns a counter scan and the frames fed at key presses or at a kill into latency, intactness and
 * missing-sound figures.
 */
#include "bench/KeyFigures.h"

KeyLatency keyLatency(const CounterScan& scan, qint64 atStartKey, qint64 atStopKey)
{
    return {scan.firstFrame - atStartKey, atStopKey - (scan.lastFrame + 1)};
}

KilledRecording killedRecording(const CounterScan& declared, qint64 atCapture, qint64 atKill)
{
    const qint64 first = declared.frames > 0 ? declared.firstFrame : atCapture;
    return {declared.sizesConsistent() && declared.unbroken(), atKill - (first + declared.frames)};
}
