/*
 * Passes every block into kept and reports the end once, when the detector's quiet run reaches the
 * given seconds.
 */
#include "recording/voice/SilenceGate.h"

SilenceGate::SilenceGate(const VoiceDetector::Settings& settings, int seconds)
    : detector_(settings), quietFrames_(qint64(seconds) * settings.sampleRate)
{
}

bool SilenceGate::pass(const char* data, qsizetype bytes, QByteArray& kept)
{
    kept.append(data, bytes);
    (void)detector_.feed(data, bytes);
    // 5 s at 44100 Hz needs 220500 quiet frames.
    if (ended_ || detector_.quietFrames() < quietFrames_)
        return false;
    ended_ = true;
    return true;
}
