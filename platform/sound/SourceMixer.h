#pragma once

#include "platform/sound/DriftControl.h"
#include "platform/sound/VariableResampler.h"
#include "platform/sound/WavFile.h"

#include <QByteArray>

// Mixes two captured streams of the same PCM format (8-bit unsigned or 16-bit signed, mono or
// stereo) into one, sample by sample with saturation. The streams run on independent clocks:
// the first sets the pace of the mix, the second is resampled at the rate DriftControl steers,
// so the two stay aligned over hours.
//
// The lead (how much more of the second than of the first waits) says how they line up. When
// one stream stops delivering (a stalled device, sound lost in an overflow), the other goes on:
// once the lead passes HoleSeconds the stalled one is filled with silence up to the other, and
// when both deliver again they are lined up anew by silence in the one behind. The same
// lines them up at the start. Steering pauses meanwhile, so the clocks' ratio it has found
// stays.
class SourceMixer
{
public:
    enum Stream { First, Second };
    // Longer than packets of a running stream ever keep it behind the other.
    static constexpr double HoleSeconds = 0.15;

    explicit SourceMixer(const WavLayout& format);

    // age: how long ago the newest of the stream's sound arrived, so that the lead compares
    // the streams at one moment rather than at wherever their packets happen to end.
    void push(Stream stream, const QByteArray& pcm, double age = 0);
    // The stream lost sound (an overflow): line the two up anew when both deliver again.
    void markGap() { realign(); }
    // As much of the mix as both streams cover.
    [[nodiscard]] QByteArray mix();
    // Everything waiting, the shorter stream ended with silence; what comes next is lined
    // up anew.
    [[nodiscard]] QByteArray flush();

    double ratio() const { return control_.ratio(); }
    // How far the second stream runs ahead of the first, in seconds: by what waits of each,
    // and (aligned) also by what each has captured since it last delivered.
    double lead() const;
    double alignedLead() const { return lead() + age_[Second] - age_[First]; }

private:
    void realign();
    void lineUp(double lead);
    void steered(); // counts anew from here
    [[nodiscard]] QByteArray take(qsizetype frames);

    WavLayout format_;
    int channels_;
    FrameQueue first_;
    VariableResampler second_;
    DriftControl control_;
    QByteArray partial_[2];                 // bytes of a frame not yet complete
    bool delivered_[2] = {false, false};    // since the streams were last lined up
    bool deliveredNow_[2] = {false, false}; // since the last mix
    qsizetype sinceSteering_[2] = {0, 0};   // frames of each since the last steering
    double age_[2] = {0, 0};
    double steeredAge_[2] = {0, 0}; // the ages at the last steering
    bool aligning_ = true;
};
