/*
 * Wraps one libpulse stream for its owner. create builds the stream and the constructor hooks
 * onState. The owner connects it with pa_stream_connect_record or _playback, then calls
 * waitUntilRunning, which sleeps on the connection until the stream leaves the creating state.
 * onState runs on libpulse's thread: it reports a failed or ended stream through lose and wakes
 * any waiter. running_ makes lose report only after the stream ran, and only once.
 */
#include "platform/sound/PulseStream.h"

#include <pulse/pulseaudio.h>

std::unique_ptr<PulseStream> PulseStream::create(PulseConnection& connection, const char* name,
                                                 const pa_sample_spec& format, QString gone,
                                                 LostHandler lost, const pa_channel_map* channels)
{
    if (!pa_sample_spec_valid(&format))
        return nullptr;
    pa_channel_map map;
    pa_channel_map_init_extend(&map, format.channels, PA_CHANNEL_MAP_DEFAULT);
    // A caller's map that does not fit the format is passed over silently, and the default map for
    // the channel count stays.
    if (channels && pa_channel_map_compatible(channels, &format))
        map = *channels;
    pa_stream* stream = pa_stream_new(connection.context(), name, &format, &map);
    if (!stream)
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<PulseStream>(
        new PulseStream(connection, stream, std::move(gone), std::move(lost)));
}

PulseStream::PulseStream(PulseConnection& connection, pa_stream* stream, QString gone,
                         LostHandler lost)
    : connection_(connection), stream_(stream), gone_(std::move(gone)), lost_(std::move(lost))
{
    pa_stream_set_state_callback(stream_, &PulseStream::onState, this);
}

PulseStream::~PulseStream()
{
    // The callbacks are cleared under the lock, so none can run on the loop's thread while this
    // object is being torn down.
    PulseConnection::Lock lock(connection_);
    // Cleared first, so a loss arriving now reports nothing.
    running_ = false;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_overflow_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    if (pa_stream_get_state(stream_) != PA_STREAM_UNCONNECTED)
        pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
}

QString PulseStream::waitUntilRunning(int connected, const QString& cannot)
{
    // A negative result means the connect call itself failed, and the library's last error says
    // why.
    if (connected < 0)
        return cannot + QStringLiteral(": ") + lastError();
    pa_stream* stream = stream_;
    const bool settled =
        connection_.wait([stream] { return pa_stream_get_state(stream) != PA_STREAM_CREATING; });
    // False when the connection's deadline passed or the connection itself failed, so the
    // connection's failure text is used.
    if (!settled)
        return cannot + QStringLiteral(": ") + connection_.failure();
    // Settled but not ready means failed or terminated; lose stayed quiet then, because running_
    // was still false.
    if (pa_stream_get_state(stream_) != PA_STREAM_READY)
        return cannot + QStringLiteral(": ") + lastError();
    running_ = true;
    return {};
}

void PulseStream::lose(const QString& reason)
{
    if (!running_)
        return;
    running_ = false;
    lost_(reason);
}

void PulseStream::setCorked(bool corked)
{
    // The operation is released at once and its result is never awaited; a null operation (the
    // request was not sent) is ignored.
    if (pa_operation* operation = pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(operation);
}

void PulseStream::onState(pa_stream* stream, void* self)
{
    auto* me = static_cast<PulseStream*>(self);
    // Any state past ready (failed or terminated) is a loss with the `gone` reason.
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        me->lose(me->gone_);
    // Wakes waitUntilRunning so it checks the state again.
    me->connection_.wake();
}
