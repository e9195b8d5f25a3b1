#pragma once

#include "platform/sound/CaptureGate.h"
#include "recording/voice/VoiceDetector.h"

// A timer's stop on silence: keeps all the sound, and ends the recording once every 10 ms
// block has stayed under the stop level (6 dB under the detector's start level, -46 dBFS by
// default) for the given time.
class SilenceGate final : public CaptureGate
{
public:
    SilenceGate(const VoiceDetector::Settings& settings, int seconds);
    bool pass(const char* data, qsizetype bytes, QByteArray& kept) override;
    bool endsRecording() const override { return true; }

private:
    VoiceDetector detector_;
    qint64 quietFrames_;
    bool ended_ = false;
};
