#pragma once

#include "platform/sound/PulseConnection.h"
#include "platform/sound/WavFile.h"

#include <QByteArray>
#include <QObject>

#include <memory>
#include <mutex>

class PulseStream;
struct pa_stream;

// A record stream from the sound server's default input, on a server connection of its own,
// so the next recording works as soon as a server is back. Samples arrive on libpulse's thread and
// wait in a buffer until the reader takes them; a hole the server reports in the sound arrives as
// silence of the same length, so the recording's timeline never shortens. failed and dropout are
// emitted from libpulse's thread, so connect them queued.
class PulseCaptureStream : public QObject
{
    Q_OBJECT
public:
    explicit PulseCaptureStream(const WavLayout& format, QObject* parent = nullptr);
    ~PulseCaptureStream() override;

    // Connects and waits until the stream runs, for a bounded time (a server that accepts the
    // connection but never answers is given up on); returns why it cannot.
    QString start();
    QByteArray readAll(); // takes what has arrived
    // Takes what has arrived into `into`, whose storage then takes what arrives next: a reader
    // that passes the same buffers back and forth allocates nothing while it records.
    void readAll(QByteArray& into);
    // A corked stream takes nothing from the input; what was captured before still arrives.
    void setCorked(bool corked);

signals:
    void failed(const QString& reason);
    // The server dropped sound because it was not taken in time (an overflow).
    void dropout();

private:
    static void onRead(pa_stream* stream, size_t bytes, void* self);
    static void onOverflow(pa_stream* stream, void* self);

    WavLayout format_;
    PulseConnection connection_;
    std::unique_ptr<PulseStream> stream_; // goes before the connection
    std::mutex bufferMutex_;
    QByteArray buffer_;
};
