#pragma once

#include "platform/sound/CaptureGate.h"
#include "recording/voice/PreRoll.h"
#include "recording/voice/VoiceDetector.h"

// Voice activation on the capture thread: keeps each burst of sound the detector finds, begun
// with the pre-roll before the block that set it off, and nothing of the quiet between.
class VoiceGate final : public CaptureGate
{
public:
    VoiceGate(const VoiceDetector::Settings& settings, qint64 preRollFrames);
    bool pass(const char* data, qsizetype bytes, QByteArray& kept) override;

private:
    VoiceDetector detector_;
    PreRoll preRoll_;
    int frameBytes_;
    qint64 seen_ = 0; // frames passed so far
};
