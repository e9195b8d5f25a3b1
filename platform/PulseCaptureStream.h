#pragma once

#include "platform/WavFile.h"

#include <QByteArray>
#include <QObject>

#include <mutex>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

// A record stream from the sound server's default input, on a server connection of its own.
// Qt Multimedia (6.4) keeps one connection for the whole process and never makes a new one
// once the server has gone away; a connection per recording lets the next recording work
// as soon as a server is back. Samples arrive on libpulse's thread and wait in a buffer
// until the reader takes them; a hole the server reports in the sound arrives as silence of the
// same length, so the recording's timeline never shortens. failed and dropout are emitted from
// libpulse's thread, so connect them queued.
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
    // A corked stream takes nothing from the input; what was captured before still arrives.
    void setCorked(bool corked);

signals:
    void failed(const QString& reason);
    // The server dropped sound because it was not taken in time (an overflow).
    void dropout();

private:
    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onRead(pa_stream* stream, size_t bytes, void* self);
    static void onOverflow(pa_stream* stream, void* self);
    static void onTimeLimit(pa_mainloop_api* api, pa_time_event* event, const timeval* when,
                            void* self);
    void lostServer(const QString& reason);

    WavLayout format_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_time_event* timeLimit_ = nullptr;
    bool timedOut_ = false;
    bool running_ = false;
    std::mutex bufferMutex_;
    QByteArray buffer_;
};
