/*
 * Reports the default output's volume. On every connection it asks the server for the sink named
 * @DEFAULT_SINK@, and it asks again on each server event or each event of that sink. onSink emits
 * the volume word from the answer. The subscribe callback and onSink run on the connection's loop
 * thread and share sink_ and context_ there.
 */
#include "platform/sound/OutputVolumeWatch.h"

#include "platform/sound/PulseStereoVolume.h"

#include <pulse/pulseaudio.h>

// The disconnect callback does nothing; sink_ and context_ are set again by the next connection.
OutputVolumeWatch::OutputVolumeWatch(QObject* parent)
    : QObject(parent), sink_(PA_INVALID_INDEX),
      connection_([this](pa_context* context, bool) { connected(context); }, [] {})
{
}

OutputVolumeWatch::~OutputVolumeWatch() = default;

void OutputVolumeWatch::start()
{
    connection_.start();
}

void OutputVolumeWatch::connected(pa_context* context)
{
    context_ = context;
    // sink_ is reset so that no sink event matches until the first read on this connection sets
    // the index.
    sink_ = PA_INVALID_INDEX;
    pa_context_set_subscribe_callback(
        context,
        [](pa_context*, pa_subscription_event_type_t event, quint32 index, void* self) {
            auto* me = static_cast<OutputVolumeWatch*>(self);
            // Only the facility bits are compared, so every event type for the watched sink
            // triggers a read.
            const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
            // Another sink's change is none of ours; a server change may be a new default.
            if (facility == PA_SUBSCRIPTION_EVENT_SERVER ||
                (facility == PA_SUBSCRIPTION_EVENT_SINK && index == me->sink_))
                me->read();
        },
        this);
    // The operation is released at once, and its completion is never waited for.
    if (pa_operation* operation = pa_context_subscribe(
            context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr))
        pa_operation_unref(operation);
    read();
}

void OutputVolumeWatch::read()
{
    if (pa_operation* operation = pa_context_get_sink_info_by_name(
            context_, "@DEFAULT_SINK@", &OutputVolumeWatch::onSink, this))
        pa_operation_unref(operation);
}

void OutputVolumeWatch::onSink(pa_context*, const pa_sink_info* info, int eol, void* self)
{
    auto* me = static_cast<OutputVolumeWatch*>(self);
    // The final callback has eol set and no info; it is ignored, as are calls that carry no info.
    if (eol != 0 || !info)
        return;
    me->sink_ = info->index;
    // A volume that cannot be read as stereo levels is not reported, though sink_ is still
    // updated.
    if (const std::optional<StereoLevels> levels = stereoLevelsOf(info->volume, info->channel_map))
        emit me->volumeChanged(volumeWordOf(*levels));
}
