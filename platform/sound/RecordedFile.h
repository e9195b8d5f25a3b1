#pragma once

#include "platform/sound/CaptureSink.h"

#include <QString>

// The first sink of a recording: the file the sound goes into, a WAV written as it is or an
// encoder's file.
class RecordedFile : public CaptureSink
{
public:
    virtual const QString& fileName() const = 0;
    // A batch of blocks has been written: whatever describes the sound so far is brought up
    // to date (a WAV's sizes).
    [[nodiscard]] virtual bool endBatch() { return true; }
    // The recording ends: whatever the file keeps open is written out and on the disk.
    [[nodiscard]] virtual bool complete() { return true; }
};
