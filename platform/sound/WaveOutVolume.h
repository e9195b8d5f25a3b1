#pragma once

#include <QtGlobal>

// The playback volume of the first output device, which is the sound server's default output
// (its default sink). The word is the one of platform/VolumeWord.h: low 16 bits left channel,
// high 16 bits right, 0xFFFF = 100 %. See platform/PulseStereoVolume.h for sinks that are not
// plain stereo.
//
// Each call opens its own connection and gives up after a short time, so a missing or stuck
// server never holds the window up. Callers may ignore the results.

// False, with word 0, when there is no server, no default sink or the sink has no volume.
bool waveOutGetVolume(quint32& word);
// False when the volume could not be set; nothing else happens then.
bool waveOutSetVolume(quint32 word);
