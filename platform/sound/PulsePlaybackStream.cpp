#include "platform/sound/PulsePlaybackStream.h"

#include "platform/sound/PulseStream.h"

#include <QIODevice>
#include <QtDebug>

#include <pulse/pulseaudio.h>

namespace
{

using namespace std::chrono_literals;

// What the server holds ahead of the output: enough to ride out a slow read of the file.
constexpr pa_usec_t BufferUsec = 250000;
// How long connecting and opening the stream may take before the server counts as not answering.
constexpr auto StartLimit = 2000ms;

} // namespace

PulsePlaybackStream::PulsePlaybackStream(QIODevice& source, int sampleRate, int channels)
    : source_(source), sampleRate_(sampleRate), channels_(channels)
{
}

PulsePlaybackStream::~PulsePlaybackStream()
{
    PulseConnection::Lock lock(connection_);
    if (drain_) {
        if (pa_operation_get_state(drain_) == PA_OPERATION_RUNNING)
            pa_operation_cancel(drain_);
        pa_operation_unref(drain_);
    }
    stream_.reset(); // no callback runs after this
}

QString PulsePlaybackStream::start()
{
    if (const QString error = connection_.connect(StartLimit); !error.isEmpty())
        return error;
    PulseConnection::Lock lock(connection_);
    pa_sample_spec format{};
    format.format = PA_SAMPLE_S16NE;
    format.rate = quint32(sampleRate_);
    format.channels = quint8(qBound(0, channels_, 255));
    stream_ = PulseStream::create(connection_, "Playback", format,
                                  QStringLiteral("the sound output went away"),
                                  [this](const QString& reason) { fail(reason); });
    if (!stream_ || channels_ != format.channels)
        return QStringLiteral("the sound output cannot play this format");
    pa_stream_set_write_callback(stream_->get(), &PulsePlaybackStream::onWrite, this);
    pa_buffer_attr attr{};
    attr.maxlength = quint32(-1);
    attr.tlength = quint32(pa_usec_to_bytes(BufferUsec, &format));
    attr.prebuf = quint32(-1);
    attr.minreq = quint32(-1);
    return stream_->waitUntilRunning(pa_stream_connect_playback(stream_->get(), nullptr, &attr,
                                                                PA_STREAM_ADJUST_LATENCY, nullptr,
                                                                nullptr),
                                     QStringLiteral("the sound output cannot be opened"));
}

void PulsePlaybackStream::setCorked(bool corked)
{
    PulseConnection::Lock lock(connection_);
    if (stream_)
        stream_->setCorked(corked);
}

void PulsePlaybackStream::onWrite(pa_stream* stream, size_t bytes, void* self)
{
    static_cast<PulsePlaybackStream*>(self)->fill(stream, bytes);
}

void PulsePlaybackStream::fill(pa_stream* stream, size_t bytes)
{
    const size_t frameBytes = size_t(channels_) * 2;
    auto cannotWrite = [this] {
        stream_->lose(QStringLiteral("cannot write to the sound output: ") + stream_->lastError());
    };
    while (!drain_ && bytes >= frameBytes) {
        void* data = nullptr;
        if (pa_stream_begin_write(stream, &data, &bytes) < 0 || !data)
            return cannotWrite();
        bytes -= bytes % frameBytes;
        if (bytes == 0) { // the server asks again once a whole frame fits
            pa_stream_cancel_write(stream);
            return;
        }
        const qint64 read = source_.read(static_cast<char*>(data), qint64(bytes));
        if (read <= 0) { // the end, or a file that cannot be read on: what it had plays out
            pa_stream_cancel_write(stream);
            drain_ = pa_stream_drain(stream, &PulsePlaybackStream::onDrained, this);
            if (!drain_)
                stream_->lose(QStringLiteral("the sound output cannot finish: ") +
                              stream_->lastError());
            return;
        }
        if (pa_stream_write(stream, data, size_t(read), nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return cannotWrite();
        bytes = pa_stream_writable_size(stream);
        if (bytes == size_t(-1))
            bytes = 0; // a broken stream reports itself through its state
    }
}

void PulsePlaybackStream::onDrained(pa_stream*, int success, void* self)
{
    auto* me = static_cast<PulsePlaybackStream*>(self);
    if (success)
        me->state_ = State::Ended;
    else
        me->stream_->lose(QStringLiteral("the sound output did not finish"));
}

void PulsePlaybackStream::fail(const QString& reason)
{
    state_ = State::Failed;
    // Nothing waits for a playback: the next Play starts a new one, and the reason is kept
    // in the program's log.
    qWarning("Playback stopped: %s", qUtf8Printable(reason));
}
