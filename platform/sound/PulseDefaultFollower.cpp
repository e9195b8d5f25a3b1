/*
 * Keeps a record stream on the server's current default source, or on the default sink's monitor,
 * by reacting to server change events. The constructor subscribes to server events and asks for
 * the server info once; each answer reaches onServer. For the default input it moves the stream by
 * name; for the monitor it asks for the default sink's info, so that onSink moves the stream to
 * that sink's monitor by index. Every operation is released at once, and nothing waits for its
 * answer.
 */
#include "platform/sound/PulseDefaultFollower.h"

#include "platform/sound/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <cstring>

namespace
{

void letGo(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

PulseDefaultFollower::PulseDefaultFollower(PulseConnection& connection, pa_stream* stream,
                                           Target target)
    : context_(connection.context()), stream_(stream), target_(target)
{
    // The server reports a change of its defaults as a change of the server.
    pa_context_set_subscribe_callback(
        context_,
        [](pa_context* context, pa_subscription_event_type_t, quint32, void* self) {
            // Every server event, whatever its kind, fetches the server info afresh.
            letGo(pa_context_get_server_info(context, &PulseDefaultFollower::onServer, self));
        },
        this);
    letGo(pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr));
    // A change while the stream was being opened counts too.
    letGo(pa_context_get_server_info(context_, &PulseDefaultFollower::onServer, this));
}

PulseDefaultFollower::~PulseDefaultFollower()
{
    // Stops later server events from reaching this object.
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
}

void PulseDefaultFollower::onServer(pa_context* context, const pa_server_info* info, void* self)
{
    auto* me = static_cast<PulseDefaultFollower*>(self);
    if (!info)
        return;
    if (me->target_ == Target::DefaultOutputMonitor) {
        if (info->default_sink_name)
            letGo(pa_context_get_sink_info_by_name(context, info->default_sink_name,
                                                   &PulseDefaultFollower::onSink, self));
        return;
    }
    const char* current = pa_stream_get_device_name(me->stream_);
    // A move is asked for only when the stream's device differs or is unknown, so repeated events
    // move nothing.
    if (info->default_source_name && (!current || std::strcmp(current, info->default_source_name)))
        letGo(pa_context_move_source_output_by_name(context, pa_stream_get_index(me->stream_),
                                                    info->default_source_name, nullptr, nullptr));
}

void PulseDefaultFollower::onSink(pa_context* context, const pa_sink_info* info, int eol,
                                  void* self)
{
    auto* me = static_cast<PulseDefaultFollower*>(self);
    // The end-of-list call and a sink without a monitor leave the stream where it is.
    if (eol != 0 || !info || info->monitor_source == PA_INVALID_INDEX)
        return;
    if (pa_stream_get_device_index(me->stream_) != info->monitor_source)
        letGo(pa_context_move_source_output_by_index(context, pa_stream_get_index(me->stream_),
                                                     info->monitor_source, nullptr, nullptr));
}
