#pragma once

#include "platform/sound/VolumeWord.h"

#include <pulse/channelmap.h>
#include <pulse/volume.h>

#include <optional>

// Translation between the 16-bit left/right levels of the volume word and the sound server's
// per-channel volume. The scale is linear: level 0xFFFF is 100 % (PA_VOLUME_NORM), and a level
// turned into a server volume and back is the same level.
//
// Channels on the left side of the listener (front, rear, side, top left ...) take the left
// level and their right-hand mirrors the right level. Every other channel (mono, centre, LFE,
// aux ...) takes the left level: like the old waveform output functions on a device without
// balance control, the low word alone is the volume there. Reading back, each side is the
// loudest channel of that side; a map without channels on a side (mono) reports its loudest
// channel for that side instead.

pa_volume_t serverVolumeOfLevel(quint16 level);
quint16 levelOfServerVolume(pa_volume_t volume); // above 100 % reads as 0xFFFF

// Nothing when the volume or the map is invalid or they do not match.
std::optional<StereoLevels> stereoLevelsOf(const pa_cvolume& volume, const pa_channel_map& map);
std::optional<pa_cvolume> channelVolumeOf(StereoLevels levels, const pa_channel_map& map);
