/*
 * Feeds each captured block to the detector and cuts it at the frames its events name. Bytes
 * before a Start join the pre-roll, which is then emptied into kept. Bytes up to a Stop go to
 * kept. The tail goes to kept or the pre-roll by whether the detector still sounds.
 */
#include "recording/voice/VoiceGate.h"

VoiceGate::VoiceGate(const VoiceDetector::Settings& settings, qint64 preRollFrames)
    : detector_(settings), preRoll_(preRollFrames, settings.channels * settings.bitsPerSample / 8),
      frameBytes_(settings.channels * settings.bitsPerSample / 8)
{
}

bool VoiceGate::pass(const char* data, qsizetype bytes, QByteArray& kept)
{
    bool ended = false;
    qsizetype at = 0;
    for (const VoiceDetector::Event& event : detector_.feed(data, bytes)) {
        // Where the event falls in these bytes; a block begun in earlier bytes counts from here.
        const qsizetype upTo =
            qBound<qsizetype>(at, qsizetype(event.frame - seen_) * frameBytes_, bytes);
        if (event.kind == VoiceDetector::Event::Kind::Start) {
            preRoll_.append(data + at, upTo - at);
            kept += preRoll_.take();
        } else {
            kept.append(data + at, upTo - at);
            ended = true;
        }
        at = upTo;
    }
    if (detector_.sounding())
        kept.append(data + at, bytes - at);
    else
        preRoll_.append(data + at, bytes - at);
    // Advances the frame count that the next block's event offsets are measured from. For example,
    // with 4-byte frames and seen_ at 1000, an event at frame 1010 lands 40 bytes in.
    seen_ += bytes / frameBytes_;
    // True when any Stop event fell in this block.
    return ended;
}
