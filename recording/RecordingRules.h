#pragma once

#include "recording/QualityPreset.h"

#include <QtGlobal>

// When a recording goes on in a new numbered file by itself: every so many minutes or
// megabytes (MiB, header included), whichever comes first; 0 leaves that one off.
struct SplitRule {
    int minutes = 0;
    int megabytes = 0;
    bool active() const { return minutes > 0 || megabytes > 0; }
    // The most sound data one part takes in the given quality; 0 when no rule is on.
    [[nodiscard]] quint32 dataLimit(const QualityPreset& quality) const;
};

// When a recording ends by itself: after so many seconds of sound, counted in captured frames,
// before its sound data would make the file larger than so many bytes, header included, or
// after so many seconds of silence; 0 leaves that one off.
struct StopRule {
    qint64 seconds = 0;
    qint64 bytes = 0;
    int silenceSeconds = 0; // of quiet (under -46 dBFS) before it ends
    bool active() const { return seconds > 0 || bytes > 0 || silenceSeconds > 0; }
    // The most frames the recording takes in the given quality; 0 when no rule is on.
    [[nodiscard]] qint64 frameLimit(const QualityPreset& quality) const;
};

// Voice activation: with it on a recording listens and records only while there is sound,
// from the pre-roll before the sound began until so many seconds of quiet after it.
struct VoiceRule {
    bool on = false;
    int startLevel = 40;    // decibels below full scale: 40 starts at -40 dBFS
    int stopSeconds = 5;    // of quiet before it stops
    int preRollSeconds = 2; // 0 to 30
    bool eachFile = true;   // each burst its own numbered file; else one file, paused between
};
