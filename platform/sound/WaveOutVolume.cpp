/*
 * Reads and sets the default sink's volume through a connection that lives for one call. Each call
 * connects within callBudget and holds the connection's lock until it returns. It asks for the
 * sink named defaultSink and converts between that sink's channel volumes and the stereo word with
 * the PulseStereoVolume helpers. Each callback writes its result into a local of the caller,
 * passed as userdata.
 */
#include "platform/sound/WaveOutVolume.h"

#include "platform/sound/PulseConnection.h"
#include "platform/sound/PulseStereoVolume.h"

#include <pulse/introspect.h>

#include <optional>

namespace
{

using namespace std::chrono_literals;

constexpr auto callBudget = 1000ms;
constexpr char defaultSink[] = "@DEFAULT_SINK@";

struct SinkVolume {
    uint32_t index = PA_INVALID_INDEX;
    pa_cvolume volume{};
    pa_channel_map map{};
};

// Only a real entry is stored, and the final call with eol set is ignored. If no entry arrives,
// the optional stays empty.
void takeSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    if (eol == 0 && info) {
        auto* sink = static_cast<std::optional<SinkVolume>*>(userdata);
        *sink = SinkVolume{info->index, info->volume, info->channel_map};
    }
}

void takeSuccess(pa_context*, int success, void* userdata)
{
    *static_cast<bool*>(userdata) = success != 0;
}

// The connection connected and locked; nothing when it failed or the time ran out.
std::optional<SinkVolume> readDefaultSink(PulseConnection& connection)
{
    std::optional<SinkVolume> sink;
    if (!connection.finish(pa_context_get_sink_info_by_name(connection.context(), defaultSink,
                                                            takeSinkInfo, &sink)))
        return std::nullopt;
    return sink;
}

} // namespace

bool waveOutGetVolume(quint32& word)
{
    // word is 0 on every false return.
    word = 0;
    PulseConnection connection;
    // connect gives an error text; it is empty on success.
    if (!connection.connect(callBudget).isEmpty())
        return false;
    PulseConnection::Lock lock(connection);
    const std::optional<SinkVolume> sink = readDefaultSink(connection);
    if (!sink)
        return false;
    const std::optional<StereoLevels> levels = stereoLevelsOf(sink->volume, sink->map);
    if (!levels)
        return false;
    word = volumeWordOf(*levels);
    return true;
}

bool waveOutSetVolume(quint32 word)
{
    PulseConnection connection;
    if (!connection.connect(callBudget).isEmpty())
        return false;
    PulseConnection::Lock lock(connection);
    const std::optional<SinkVolume> sink = readDefaultSink(connection);
    // A sink whose current volume has no stereo reading is refused, as in waveOutGetVolume.
    if (!sink || !stereoLevelsOf(sink->volume, sink->map))
        return false;
    const std::optional<pa_cvolume> volume = channelVolumeOf(stereoLevelsOfWord(word), sink->map);
    if (!volume)
        return false;
    // success starts false, so a callback that never ran counts as failure. The result is true
    // only when finish succeeds and the server reports success.
    bool success = false;
    return connection.finish(pa_context_set_sink_volume_by_index(
               connection.context(), sink->index, &*volume, takeSuccess, &success)) &&
           success;
}
