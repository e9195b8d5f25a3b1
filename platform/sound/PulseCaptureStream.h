#pragma once

#include "platform/sound/PulseConnection.h"
#include "platform/sound/RecordSource.h"
#include "platform/sound/WavFile.h"

#include <QByteArray>
#include <QObject>

#include <memory>
#include <mutex>

class PulseDefaultFollower;
class PulseStream;
struct pa_stream;

// A record stream from the chosen source (see RecordSource): the default input, the monitor of
// the default output, each following the desktop's default as it changes, or one named
// input, which must be there when the stream starts. On a server connection of its own,
// so the next recording works as soon as a server is back. Samples arrive on libpulse's thread and
// wait in a buffer until the reader takes them; a hole the server reports in the sound arrives as
// silence of the same length, so the recording's timeline never shortens. failed and dropout are
// emitted from libpulse's thread, so connect them queued.
class PulseCaptureStream : public QObject
{
    Q_OBJECT
public:
    PulseCaptureStream(const WavLayout& format, RecordSource source, QObject* parent = nullptr);
    ~PulseCaptureStream() override;

    // Connects and waits until the stream runs, for a bounded time (a server that accepts the
    // connection but never answers is given up on); returns why it cannot.
    QString start();
    QByteArray readAll(); // takes what has arrived
    // A corked stream takes nothing from the input; what was captured before still arrives.
    void setCorked(bool corked);

signals:
    void failed(const QString& reason);
    // The server dropped sound because it was not taken in time (an overflow).
    void dropout();

private:
    static void onRead(pa_stream* stream, size_t bytes, void* self);
    static void onOverflow(pa_stream* stream, void* self);

    [[nodiscard]] QString deviceMissing();

    WavLayout format_;
    RecordSource source_;
    PulseConnection connection_;
    std::unique_ptr<PulseStream> stream_; // goes before the connection ends
    std::unique_ptr<PulseDefaultFollower> follower_;
    std::mutex bufferMutex_;
    QByteArray buffer_;
};
