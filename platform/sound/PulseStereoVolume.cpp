/*
 * Converts between the volume word's left and right 16-bit levels and the sound server's
 * per-channel volumes. Each channel position is sorted into left, right or neither. Reading takes
 * the loudest channel of each side once the volume and map agree. Writing gives every channel of
 * the map its side's level. Both directions scale linearly through serverVolumeOfLevel and
 * levelOfServerVolume, which round to nearest.
 */
#include "platform/sound/PulseStereoVolume.h"

#include <algorithm>

namespace
{

// Kept 64-bit so the products and rounding terms below are computed in 64 bits.
constexpr quint64 fullLevel = 0xFFFF;

enum class Side { Left, Right, Neither };

Side sideOf(pa_channel_position_t position)
{
    switch (position) {
    case PA_CHANNEL_POSITION_FRONT_LEFT:
    case PA_CHANNEL_POSITION_REAR_LEFT:
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_LEFT:
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
        return Side::Left;
    case PA_CHANNEL_POSITION_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_REAR_RIGHT:
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_RIGHT:
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
        return Side::Right;
    default:
        return Side::Neither;
    }
}

bool usable(const pa_cvolume& volume, const pa_channel_map& map)
{
    // The channel counts must match, since loudestOn reads map.map[i] for every volume value i.
    return pa_cvolume_valid(&volume) && pa_channel_map_valid(&map) &&
           volume.channels == map.channels;
}

// The loudest channel on the given side, or the loudest of all when that side has none.
pa_volume_t loudestOn(Side side, const pa_cvolume& volume, const pa_channel_map& map)
{
    // Both start at muted, so a side whose channels are all muted reads as 0.
    pa_volume_t onSide = PA_VOLUME_MUTED;
    pa_volume_t overall = PA_VOLUME_MUTED;
    bool sideSeen = false;
    for (unsigned i = 0; i < volume.channels; ++i) {
        overall = std::max(overall, volume.values[i]);
        if (sideOf(map.map[i]) == side) {
            onSide = std::max(onSide, volume.values[i]);
            sideSeen = true;
        }
    }
    // With a mono map no channel is Left or Right, so both sides report the one channel's volume.
    return sideSeen ? onSide : overall;
}

} // namespace

pa_volume_t serverVolumeOfLevel(quint16 level)
{
    // Rounds to nearest: level 0x8000 gives (0x8000 * 0x10000 + 0x7FFF) / 0xFFFF = 32769, and
    // level 0xFFFF gives exactly PA_VOLUME_NORM.
    return pa_volume_t((level * quint64(PA_VOLUME_NORM) + fullLevel / 2) / fullLevel);
}

quint16 levelOfServerVolume(pa_volume_t volume)
{
    const quint64 norm = PA_VOLUME_NORM;
    const quint64 clamped = std::min<quint64>(volume, norm);
    // The reverse rounding brings 32769 back to (32769 * 0xFFFF + 0x8000) / 0x10000 = 0x8000, so a
    // level survives the round trip.
    return quint16((clamped * fullLevel + norm / 2) / norm);
}

std::optional<StereoLevels> stereoLevelsOf(const pa_cvolume& volume, const pa_channel_map& map)
{
    if (!usable(volume, map))
        return std::nullopt;
    return StereoLevels{levelOfServerVolume(loudestOn(Side::Left, volume, map)),
                        levelOfServerVolume(loudestOn(Side::Right, volume, map))};
}

std::optional<pa_cvolume> channelVolumeOf(StereoLevels levels, const pa_channel_map& map)
{
    // Only the map is checked; any pair of levels can be written.
    if (!pa_channel_map_valid(&map))
        return std::nullopt;
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    volume.channels = map.channels;
    for (unsigned i = 0; i < map.channels; ++i) {
        // Channels on neither side count as left here, so they take the left level.
        const bool right = sideOf(map.map[i]) == Side::Right;
        volume.values[i] = serverVolumeOfLevel(right ? levels.right : levels.left);
    }
    return volume;
}
