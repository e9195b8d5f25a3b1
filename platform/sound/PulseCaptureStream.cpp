#include "platform/sound/PulseCaptureStream.h"

#include "platform/sound/PulseStream.h"

#include <pulse/pulseaudio.h>

namespace
{

using namespace std::chrono_literals;

constexpr pa_usec_t FragmentUsec = 20000;
// How long connecting and opening the stream may take before the server counts as not answering.
constexpr auto StartLimit = 2000ms;

} // namespace

PulseCaptureStream::PulseCaptureStream(const WavLayout& format, QObject* parent)
    : QObject(parent), format_(format)
{
}

PulseCaptureStream::~PulseCaptureStream()
{
    stream_.reset(); // no callback runs after this, while the buffer still exists
}

QString PulseCaptureStream::start()
{
    if (const QString error = connection_.connect(StartLimit); !error.isEmpty())
        return error;
    PulseConnection::Lock lock(connection_);
    pa_sample_spec sampleFormat{};
    sampleFormat.format = format_.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sampleFormat.rate = format_.sampleRate;
    sampleFormat.channels = quint8(format_.channels);
    stream_ = PulseStream::create(connection_, "Recording", sampleFormat,
                                  QStringLiteral("the sound input went away"),
                                  [this](const QString& reason) { emit failed(reason); });
    if (!stream_)
        return QStringLiteral("the sound input cannot record this format");
    pa_stream_set_read_callback(stream_->get(), &PulseCaptureStream::onRead, this);
    pa_stream_set_overflow_callback(stream_->get(), &PulseCaptureStream::onOverflow, this);
    pa_buffer_attr attr{};
    attr.maxlength = quint32(-1);
    attr.fragsize = quint32(pa_usec_to_bytes(FragmentUsec, &sampleFormat));
    return stream_->waitUntilRunning(
        pa_stream_connect_record(stream_->get(), nullptr, &attr, PA_STREAM_ADJUST_LATENCY),
        QStringLiteral("the sound input cannot be opened"));
}

QByteArray PulseCaptureStream::readAll()
{
    std::lock_guard lock(bufferMutex_);
    return std::exchange(buffer_, {});
}

void PulseCaptureStream::readAll(QByteArray& into)
{
    into.resize(0); // keeps its capacity
    std::lock_guard lock(bufferMutex_);
    into.swap(buffer_);
}

void PulseCaptureStream::setCorked(bool corked)
{
    PulseConnection::Lock lock(connection_);
    if (stream_)
        stream_->setCorked(corked);
}

void PulseCaptureStream::onOverflow(pa_stream*, void* self)
{
    emit static_cast<PulseCaptureStream*>(self)->dropout();
}

void PulseCaptureStream::onRead(pa_stream* stream, size_t, void* self)
{
    auto* me = static_cast<PulseCaptureStream*>(self);
    // Silence in the capture format: unsigned 8-bit samples rest at their middle.
    const char silence = me->format_.bitsPerSample == 8 ? char(0x80) : char(0);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &bytes) < 0) {
            me->stream_->lose(QStringLiteral("cannot read the sound input: ") +
                              me->stream_->lastError());
            return;
        }
        if (bytes == 0)
            break;
        {
            std::lock_guard lock(me->bufferMutex_);
            if (data)
                me->buffer_.append(static_cast<const char*>(data), qsizetype(bytes));
            else // a hole: as long as the sound it stands for
                me->buffer_.append(qsizetype(bytes), silence);
        }
        pa_stream_drop(stream);
    }
}
