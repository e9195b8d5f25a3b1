#pragma once

#include "platform/sound/CaptureInput.h"
#include "platform/sound/PulseCaptureStream.h"
#include "platform/sound/SourceMixer.h"

#include <atomic>

// The default input and the system sound (the monitor of the default output) mixed into one
// recording. The input's clock sets the pace; the system sound is resampled to stay aligned
// with it (see SourceMixer). The system sound's stream may be moved by the server, as when
// the default output changes. An overflow in either stream is a dropout.
class MixedCapture : public CaptureInput
{
    Q_OBJECT
public:
    explicit MixedCapture(const WavLayout& format, QObject* parent = nullptr);

    QString start() override;
    QByteArray readAll() override;
    QByteArray readRest() override;
    void setCorked(bool corked) override;

private:
    void takeArrived();

    PulseCaptureStream microphone_;
    PulseCaptureStream system_;
    SourceMixer mixer_;
    std::atomic<bool> gap_{false}; // set on libpulse's thread
};
