/*
 * Records from the default PulseAudio source on libpulse's threaded main loop and hands samples to
 * the owner through a mutex-guarded buffer. start() runs on the caller's thread with the loop lock
 * held. It connects the context, opens a record stream in the WAV layout's format with 20 ms
 * fragments, and waits on the loop until each is ready, a state turns bad, or the two-second limit
 * fires. Once running, onRead copies samples into buffer_ on the loop thread and readAll() takes
 * them. A lost context or stream, or a failed read, emits failed() once. The destructor detaches
 * every callback before stopping the loop.
 */
#include "platform/PulseCaptureStream.h"

#include <pulse/pulseaudio.h>

namespace
{

constexpr pa_usec_t FragmentUsec = 20000;
// How long connecting and opening the stream may take before the server counts as not answering.
constexpr pa_usec_t StartLimitUsec = 2 * PA_USEC_PER_SEC;

// Holds libpulse's loop lock for a scope.
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop)
    {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }

private:
    pa_threaded_mainloop* loop_;
};

QString pulseError(pa_context* context)
{
    return QString::fromUtf8(pa_strerror(pa_context_errno(context)));
}

} // namespace

PulseCaptureStream::PulseCaptureStream(const WavLayout& format, QObject* parent)
    : QObject(parent), format_(format)
{
}

PulseCaptureStream::~PulseCaptureStream()
{
    // start() was never called, so nothing was created.
    if (!loop_)
        return;
    {
        LoopLock lock(loop_);
        // Clearing running_ under the lock keeps a late state callback from emitting failed()
        // during teardown.
        running_ = false;
        // The time limit is still set only when start() returned before both waits finished.
        if (timeLimit_)
            pa_threaded_mainloop_get_api(loop_)->time_free(timeLimit_);
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_read_callback(stream_, nullptr, nullptr);
            pa_stream_set_overflow_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
    }
    // The loop is stopped outside the lock because pa_threaded_mainloop_stop joins the loop thread
    // and must not be called with the lock held.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

QString PulseCaptureStream::start()
{
    loop_ = pa_threaded_mainloop_new();
    if (!loop_ || pa_threaded_mainloop_start(loop_) < 0)
        return QStringLiteral("cannot start the sound server connection");
    LoopLock lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Sonvelle");
    pa_context_set_state_callback(context_, &PulseCaptureStream::onContextState, this);
    // One deadline, counted from now, covers both the context wait and the stream wait.
    timeLimit_ = pa_context_rttime_new(context_, pa_rtclock_now() + StartLimitUsec,
                                       &PulseCaptureStream::onTimeLimit, this);
    const QString notAnswering = QStringLiteral("the sound server does not answer");
    // PA_CONTEXT_NOAUTOSPAWN makes a missing server an error here instead of starting one.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return QStringLiteral("no sound server: ") + pulseError(context_);
    // pa_threaded_mainloop_wait releases the lock while it waits. onContextState and onTimeLimit
    // signal the loop, so each state change or the deadline wakes this loop to check again.
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state))
            return QStringLiteral("no sound server: ") + pulseError(context_);
        if (timedOut_)
            return notAnswering;
        pa_threaded_mainloop_wait(loop_);
    }
    pa_sample_spec sampleFormat{};
    // 8 bits map to unsigned samples, as WAV stores them; other depths are requested as signed
    // 16-bit little-endian.
    sampleFormat.format = format_.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sampleFormat.rate = format_.sampleRate;
    sampleFormat.channels = quint8(format_.channels);
    pa_channel_map map;
    pa_channel_map_init_auto(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(context_, "Recording", &sampleFormat, &map);
    if (!stream_)
        return QStringLiteral("the sound input cannot record this format");
    pa_stream_set_state_callback(stream_, &PulseCaptureStream::onStreamState, this);
    pa_stream_set_read_callback(stream_, &PulseCaptureStream::onRead, this);
    pa_stream_set_overflow_callback(stream_, &PulseCaptureStream::onOverflow, this);
    pa_buffer_attr attr{};
    // A maxlength of -1 leaves the size to the server, while fragsize asks for reads of about 20
    // ms; at 44100 Hz, 16-bit stereo, that is 44100 × 4 × 0.02 = 3528 bytes.
    attr.maxlength = quint32(-1);
    attr.fragsize = quint32(pa_usec_to_bytes(FragmentUsec, &sampleFormat));
    if (pa_stream_connect_record(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY) < 0)
        return QStringLiteral("the sound input cannot be opened: ") + pulseError(context_);
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state))
            return QStringLiteral("the sound input cannot be opened: ") + pulseError(context_);
        if (timedOut_)
            return notAnswering;
        pa_threaded_mainloop_wait(loop_);
    }
    // Both waits ended in ready, so the deadline is cancelled; from here running_ lets a later
    // loss emit failed().
    pa_threaded_mainloop_get_api(loop_)->time_free(timeLimit_);
    timeLimit_ = nullptr;
    running_ = true;
    return {};
}

// Swapping out the whole buffer under the mutex hands each byte to exactly one caller and leaves
// onRead an empty buffer to fill.
QByteArray PulseCaptureStream::readAll()
{
    std::lock_guard lock(bufferMutex_);
    return std::exchange(buffer_, {});
}

void PulseCaptureStream::setCorked(bool corked)
{
    // Needs a successful start(), since stream_ and loop_ must exist. The cork request is sent
    // without waiting for its result.
    LoopLock lock(loop_);
    if (pa_operation* operation = pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(operation);
}

void PulseCaptureStream::onContextState(pa_context* context, void* self)
{
    auto* me = static_cast<PulseCaptureStream*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        me->lostServer(QStringLiteral("the sound input went away"));
    // Signalling even on a good state wakes a waiting start(), so it sees every step toward ready.
    pa_threaded_mainloop_signal(me->loop_, 0);
}

void PulseCaptureStream::onStreamState(pa_stream* stream, void* self)
{
    auto* me = static_cast<PulseCaptureStream*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        me->lostServer(QStringLiteral("the sound input went away"));
    pa_threaded_mainloop_signal(me->loop_, 0);
}

void PulseCaptureStream::onTimeLimit(pa_mainloop_api*, pa_time_event*, const timeval*, void* self)
{
    auto* me = static_cast<PulseCaptureStream*>(self);
    me->timedOut_ = true;
    pa_threaded_mainloop_signal(me->loop_, 0);
}

// running_ is false until start() succeeds and again during teardown, so a failure during start()
// reaches its caller as a return value, not through failed().
void PulseCaptureStream::lostServer(const QString& reason)
{
    if (!running_)
        return;
    running_ = false;
    emit failed(reason);
}

// An overflow means input was lost because it was not read in time; only dropout() is emitted, and
// capture goes on.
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
    // Drains everything readable in one callback; each successful peek of data or a hole must be
    // followed by pa_stream_drop before the next fragment can be peeked.
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &bytes) < 0) {
            me->lostServer(QStringLiteral("cannot read the sound input: ") +
                           pulseError(pa_stream_get_context(stream)));
            return;
        }
        // Zero bytes means the queue is empty, and pa_stream_drop must not be called then.
        if (bytes == 0)
            break;
        {
            std::lock_guard lock(me->bufferMutex_);
            // A null pointer with a size marks a hole; writing the same length of silence keeps
            // later samples at their right time in the file.
            if (data)
                me->buffer_.append(static_cast<const char*>(data), qsizetype(bytes));
            else // a hole: as long as the sound it stands for
                me->buffer_.append(qsizetype(bytes), silence);
        }
        pa_stream_drop(stream);
    }
}
