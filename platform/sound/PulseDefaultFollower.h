#pragma once

class PulseConnection;
struct pa_context;
struct pa_server_info;
struct pa_sink_info;
struct pa_stream;

// Keeps a running record stream on the desktop's default input, or on the monitor of its
// default output, as the user switches them (speakers to headphones, say): the server moves
// the stream, which goes on without a break. Nothing waits for the server.
// Made and destroyed with the connection's lock held; with that lock still held after the
// destruction, the connection ends (PulseConnection::disconnect) before anything it points
// to goes, so no answer of the server reaches a follower that is gone.
class PulseDefaultFollower
{
public:
    enum class Target { DefaultInput, DefaultOutputMonitor };

    PulseDefaultFollower(PulseConnection& connection, pa_stream* stream, Target target);
    ~PulseDefaultFollower();
    PulseDefaultFollower(const PulseDefaultFollower&) = delete;
    PulseDefaultFollower& operator=(const PulseDefaultFollower&) = delete;

private:
    static void onServer(pa_context* context, const pa_server_info* info, void* self);
    static void onSink(pa_context* context, const pa_sink_info* info, int eol, void* self);

    pa_context* context_;
    pa_stream* stream_;
    Target target_;
};
