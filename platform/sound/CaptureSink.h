#pragma once

#include <QString>
#include <QtGlobal>

#include <limits>

// Where captured sound goes, block by block, on the capture thread: the recording's file
// first, and whatever else watches the sound as it passes (a level meter, an encoder).
class CaptureSink
{
public:
    static constexpr qint64 Unlimited = std::numeric_limits<qint64>::max();

    virtual ~CaptureSink() = default;

    // Takes a block of sound, whole frames or not. False when it failed (errorString says
    // why); a failed sink takes nothing more.
    [[nodiscard]] virtual bool write(const char* data, qsizetype bytes) = 0;
    // Brings what it has taken to lasting storage, as far as it keeps any.
    [[nodiscard]] virtual bool sync() = 0;
    // How many more bytes it takes before it is full.
    virtual qint64 roomLeft() const { return Unlimited; }
    virtual QString errorString() const = 0;
};
