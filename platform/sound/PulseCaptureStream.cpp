#include "platform/sound/PulseCaptureStream.h"

#include "platform/sound/PulseDefaultFollower.h"
#include "platform/sound/PulseStream.h"

#include <pulse/pulseaudio.h>

namespace
{

using namespace std::chrono_literals;

constexpr pa_usec_t FragmentUsec = 20000;
// How long connecting and opening the stream may take before the server counts as not answering.
constexpr auto StartLimit = 2000ms;

// What the server says of a source.
struct SourceFacts {
    bool answered = false; // false: the server did not answer in time
    bool found = false;
    bool monitor = false; // the monitor of an output
    pa_channel_map layout{};
};

// The lock held: the source of that name (special names such as "@DEFAULT_SOURCE@" too).
SourceFacts lookUp(PulseConnection& connection, const QByteArray& name)
{
    SourceFacts facts;
    facts.answered = connection.finish(pa_context_get_source_info_by_name(
        connection.context(), name.constData(),
        [](pa_context*, const pa_source_info* info, int eol, void* facts) {
            if (eol != 0 || !info)
                return;
            auto* out = static_cast<SourceFacts*>(facts);
            out->found = true;
            out->monitor = info->monitor_of_sink != PA_INVALID_INDEX;
            out->layout = info->channel_map;
        },
        &facts));
    return facts;
}

} // namespace

PulseCaptureStream::PulseCaptureStream(const WavLayout& format, RecordSource source,
                                       QObject* parent)
    : CaptureInput(parent), format_(format), source_(std::move(source)),
      downmix_(1, format.bitsPerSample)
{
}

PulseCaptureStream::~PulseCaptureStream()
{
    // No callback runs after this, while the buffer still exists.
    PulseConnection::Lock lock(connection_);
    follower_.reset();
    stream_.reset();
    connection_.disconnect();
}

QString PulseCaptureStream::start()
{
    if (const QString error = connection_.connect(StartLimit); !error.isEmpty())
        return error;
    PulseConnection::Lock lock(connection_);
    // Neither the default input nor the system sound is fixed to a device: the follower moves
    // the stream when the desktop's default changes. A chosen input is, so that the server
    // moves it nowhere else (it would, were the input the default one), not even when the
    // input goes away: the recording ends there.
    QByteArray device;
    auto follow = PulseDefaultFollower::Target::DefaultInput;
    auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
    switch (source_.kind) {
    case RecordSource::Kind::Device:
        // The server's names end at the first NUL: a name with one in it would be taken for
        // the input its first part names. No input is named so.
        if (source_.device.contains(QChar(0)))
            return QStringLiteral("the sound input \"%1\" is not connected")
                .arg(QString(source_.device).replace(QChar(0), QStringLiteral("\\0")));
        device = source_.device.toUtf8();
        flags = pa_stream_flags_t(flags | PA_STREAM_DONT_MOVE);
        break;
    case RecordSource::Kind::System:
        device = QByteArrayLiteral("@DEFAULT_MONITOR@");
        follow = PulseDefaultFollower::Target::DefaultOutputMonitor;
        break;
    case RecordSource::Kind::MicAndSystem: // mixed from one stream of each (MixedCapture)
    case RecordSource::Kind::DefaultInput:
        break;
    }
    const SourceFacts source =
        lookUp(connection_, device.isNull() ? QByteArrayLiteral("@DEFAULT_SOURCE@") : device);
    // The monitor of an output is no input: the menu never offers one.
    if (source_.kind == RecordSource::Kind::Device && (!source.found || source.monitor))
        return source.answered
                   ? QStringLiteral("the sound input \"%1\" is not connected").arg(source_.device)
                   : QStringLiteral("the sound input cannot be opened: ") + connection_.failure();
    pa_sample_spec sampleFormat{};
    sampleFormat.format = format_.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sampleFormat.rate = format_.sampleRate;
    sampleFormat.channels = quint8(format_.channels);
    // A mono recording takes the source's own channels and mixes them down itself.
    const bool ownLayout = format_.channels == 1 && source.found && source.layout.channels > 1;
    if (ownLayout)
        sampleFormat.channels = source.layout.channels;
    // Of one channel the downmix passes the sound as it comes.
    downmix_ = ChannelDownmix(ownLayout ? sampleFormat.channels : 1, format_.bitsPerSample);
    stream_ = PulseStream::create(
        connection_, "Recording", sampleFormat, QStringLiteral("the sound input went away"),
        [this](const QString& reason) { emit failed(reason); },
        ownLayout ? &source.layout : nullptr);
    if (!stream_)
        return QStringLiteral("the sound input cannot record this format");
    pa_stream_set_read_callback(stream_->get(), &PulseCaptureStream::onRead, this);
    pa_stream_set_overflow_callback(stream_->get(), &PulseCaptureStream::onOverflow, this);
    pa_buffer_attr attr{};
    attr.maxlength = quint32(-1);
    attr.fragsize = quint32(pa_usec_to_bytes(FragmentUsec, &sampleFormat));
    const QString error = stream_->waitUntilRunning(
        pa_stream_connect_record(stream_->get(), device.isNull() ? nullptr : device.constData(),
                                 &attr, flags),
        QStringLiteral("the sound input cannot be opened"));
    if (error.isEmpty() && source_.kind != RecordSource::Kind::Device)
        follower_ = std::make_unique<PulseDefaultFollower>(connection_, stream_->get(), follow);
    return error;
}

QByteArray PulseCaptureStream::readAll()
{
    std::lock_guard lock(bufferMutex_);
    return std::exchange(buffer_, {});
}

double PulseCaptureStream::secondsSinceArrival() const
{
    const std::chrono::steady_clock::duration arrived(arrived_.load());
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch() -
                                         arrived)
        .count();
}

void PulseCaptureStream::readInto(QByteArray& into)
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
                me->downmix_.append(static_cast<const char*>(data), qsizetype(bytes), me->buffer_);
            else // a hole: as long as the sound it stands for
                me->downmix_.appendSilence(qsizetype(bytes), me->buffer_);
        }
        pa_stream_drop(stream);
    }
    me->arrived_ = std::chrono::steady_clock::now().time_since_epoch().count();
}
