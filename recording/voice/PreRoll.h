#pragma once

#include <QByteArray>
#include <QtGlobal>

// The last so many frames of sound, always: what a voice-activated recording begins with, so
// that it starts that long before the block that set it off.
class PreRoll
{
public:
    PreRoll(qint64 frames, int frameBytes);

    void append(const char* data, qsizetype bytes); // whole frames
    // What it holds, oldest first, and empties it.
    [[nodiscard]] QByteArray take();
    qint64 frames() const { return filled_ / frameBytes_; }

private:
    QByteArray ring_;
    int frameBytes_;
    qsizetype next_ = 0;   // where the next byte goes
    qsizetype filled_ = 0; // bytes held, up to the ring's size
};
