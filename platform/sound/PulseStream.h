#pragma once

#include "platform/sound/PulseConnection.h"

#include <QString>

#include <functional>
#include <memory>

struct pa_stream;
struct pa_sample_spec;
struct pa_channel_map;

// A record or playback stream on a PulseConnection. Once it runs, its loss (the server went
// away or dropped it, a read or write failed) is reported once, on libpulse's thread.
// Every method but the destructor wants the connection's lock held.
class PulseStream
{
public:
    using LostHandler = std::function<void(const QString& reason)>;

    // Null when the server's library cannot make a stream of this format. `gone` is the
    // reason reported when the stream ends on its own. Without a channel map the channels
    // are the usual ones for their count.
    static std::unique_ptr<PulseStream> create(PulseConnection& connection, const char* name,
                                               const pa_sample_spec& format, QString gone,
                                               LostHandler lost,
                                               const pa_channel_map* channels = nullptr);
    ~PulseStream(); // takes the lock itself
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    pa_stream* get() const { return stream_; }

    // With what pa_stream_connect_record/playback returned: waits until the stream runs,
    // within the connection's deadline. Empty, or why not (after `cannot`).
    [[nodiscard]] QString waitUntilRunning(int connected, const QString& cannot);
    QString lastError() const { return connection_.lastError(); }
    void lose(const QString& reason); // reports the loss once, if the stream ran
    void setCorked(bool corked);      // takes effect on the server shortly; nothing waits

private:
    PulseStream(PulseConnection& connection, pa_stream* stream, QString gone, LostHandler lost);
    static void onState(pa_stream* stream, void* self);

    PulseConnection& connection_;
    pa_stream* stream_;
    QString gone_;
    LostHandler lost_;
    bool running_ = false;
};
