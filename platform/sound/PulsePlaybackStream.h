#pragma once

#include "platform/sound/PulseConnection.h"

#include <QString>

#include <atomic>
#include <memory>

class PulseStream;
class QIODevice;
struct pa_operation;
struct pa_stream;

// Plays interleaved 16-bit samples read from `source` to the sound server's default output,
// on a server connection of its own (a server that went away and came back is found by the
// next stream). The server asks for sound as it needs it and libpulse's thread reads it from
// the source then, so the source belongs to this stream while it exists. The server resamples
// and remixes to the output's format.
class PulsePlaybackStream
{
public:
    PulsePlaybackStream(QIODevice& source, int sampleRate, int channels);
    ~PulsePlaybackStream(); // stops at once; the source stays where reading stopped

    // Connects and opens the stream for a bounded time (a server that takes the connection
    // and never answers is given up on); playing begins once the server has sound enough.
    // Returns why it cannot.
    [[nodiscard]] QString start();
    // A corked stream holds what it has and plays nothing until uncorked.
    void setCorked(bool corked);
    // False once the source has been played to its end, or the stream has failed.
    bool isPlaying() const { return state_ == State::Playing; }

private:
    enum class State { Playing, Ended, Failed };
    static void onWrite(pa_stream* stream, size_t bytes, void* self);
    static void onDrained(pa_stream* stream, int success, void* self);
    void fill(pa_stream* stream, size_t bytes);
    void fail(const QString& reason);

    QIODevice& source_;
    int sampleRate_;
    int channels_;
    std::atomic<State> state_{State::Playing};
    PulseConnection connection_;
    std::unique_ptr<PulseStream> stream_; // goes before the connection
    pa_operation* drain_ = nullptr;       // asked for once the source has ended
};
