#pragma once

#include <QByteArray>
#include <QtGlobal>

// Decides, on the capture thread, which of the captured sound a recording keeps (voice
// activation keeps the bursts of sound and what came just before them). Every block captured
// passes it once, in order; the level meter sees all of it regardless.
class CaptureGate
{
public:
    virtual ~CaptureGate() = default;
    // Appends to kept what of these bytes (and of what it held back) is to be recorded. True
    // when a burst of sound ended in them: the file ends there when bursts go to files of
    // their own.
    virtual bool pass(const char* data, qsizetype bytes, QByteArray& kept) = 0;
    // True when the end pass reports ends the whole recording (a stop on silence).
    virtual bool endsRecording() const { return false; }
};
