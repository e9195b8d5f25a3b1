/*
 * Keeps the newest bytes in a fixed ring: next_ marks where writing goes and filled_ how much is
 * valid. take unrolls the ring from its oldest byte.
 */
#include "recording/voice/PreRoll.h"

#include <cstring>

PreRoll::PreRoll(qint64 frames, int frameBytes)
    : ring_(qsizetype(frames * frameBytes), Qt::Uninitialized), frameBytes_(frameBytes)
{
}

void PreRoll::append(const char* data, qsizetype bytes)
{
    const qsizetype size = ring_.size();
    // A pre-roll of zero frames keeps nothing.
    if (size == 0)
        return;
    if (bytes >= size) { // only the newest fit
        std::memcpy(ring_.data(), data + bytes - size, size_t(size));
        next_ = 0;
        filled_ = size;
        return;
    }
    // Copy up to the end of the ring, then wrap. With size 8 and next_ 6, 4 bytes go 2 at 6 and 2
    // at 0, and next_ becomes 2.
    const qsizetype first = qMin(bytes, size - next_);
    std::memcpy(ring_.data() + next_, data, size_t(first));
    std::memcpy(ring_.data(), data + first, size_t(bytes - first));
    next_ = (next_ + bytes) % size;
    filled_ = qMin(size, filled_ + bytes);
}

QByteArray PreRoll::take()
{
    QByteArray held;
    held.reserve(filled_);
    const qsizetype size = ring_.size();
    // The oldest byte lies filled_ behind next_. qMax keeps the modulo off zero for an empty ring.
    const qsizetype start = (next_ - filled_ + size) % qMax<qsizetype>(size, 1);
    const qsizetype first = qMin(filled_, size - start);
    held.append(ring_.constData() + start, first);
    held.append(ring_.constData(), filled_ - first);
    next_ = 0;
    filled_ = 0;
    return held;
}
