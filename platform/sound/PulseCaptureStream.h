#pragma once

#include "platform/sound/CaptureInput.h"
#include "platform/sound/ChannelDownmix.h"
#include "platform/sound/PulseConnection.h"
#include "platform/sound/RecordSource.h"
#include "platform/sound/WavFile.h"

#include <QByteArray>

#include <atomic>
#include <memory>
#include <mutex>

class PulseDefaultFollower;
class PulseStream;
struct pa_stream;

// A record stream from the chosen source (see RecordSource): the default input, the monitor of
// the default output, each following the desktop's default as it changes, or one named
// input, which must be there when the stream starts. A mono recording captures in the source's
// own channel layout and mixes it down here (see ChannelDownmix), so that its level is the
// source's on every server; a source the stream is moved to later is brought to that layout
// by the server. On a server connection of its own,
// so the next recording works as soon as a server is back. Samples arrive on libpulse's thread and
// wait in a buffer until the reader takes them; a hole the server reports in the sound arrives as
// silence of the same length, so the recording's timeline never shortens. failed and dropout are
// emitted from libpulse's thread, so connect them queued.
class PulseCaptureStream : public CaptureInput
{
    Q_OBJECT
public:
    PulseCaptureStream(const WavLayout& format, RecordSource source, QObject* parent = nullptr);
    ~PulseCaptureStream() override;

    // A server that accepts the connection but never answers is given up on.
    QString start() override;
    QByteArray readAll() override;
    void readInto(QByteArray& into) override;
    void setCorked(bool corked) override;
    // How long ago the newest sound arrived from the server.
    double secondsSinceArrival() const;

private:
    static void onRead(pa_stream* stream, size_t bytes, void* self);
    static void onOverflow(pa_stream* stream, void* self);

    WavLayout format_;
    RecordSource source_;
    PulseConnection connection_;
    std::unique_ptr<PulseStream> stream_; // goes before the connection ends
    std::unique_ptr<PulseDefaultFollower> follower_;
    ChannelDownmix downmix_; // used on libpulse's thread only, once the stream runs
    std::mutex bufferMutex_;
    QByteArray buffer_;              // in the recording's format
    std::atomic<qint64> arrived_{0}; // when sound last arrived: steady clock, ns
};
