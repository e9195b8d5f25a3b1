#pragma once

#include "platform/sound/LastingPulseConnection.h"

#include <QObject>

struct pa_context;
struct pa_sink_info;

// Follows the volume of the sound server's default output as it is changed anywhere (the
// desktop's sound settings, another mixer, this program), and when another output becomes
// the default. It listens on a connection of its own (see LastingPulseConnection) and never
// waits for the server; its signal comes from the connection's thread, so receivers on the
// window thread get it queued.
class OutputVolumeWatch : public QObject
{
    Q_OBJECT
public:
    explicit OutputVolumeWatch(QObject* parent = nullptr);
    ~OutputVolumeWatch() override;

    void start(); // connects, then reports the volume and every change of it

signals:
    // The default output's volume word (platform/sound/VolumeWord.h); also when unchanged.
    void volumeChanged(quint32 word);

private:
    void connected(pa_context* context);
    void read();
    static void onSink(pa_context* context, const pa_sink_info* info, int eol, void* self);

    // On the loop's thread only:
    pa_context* context_ = nullptr;
    quint32 sink_;                      // the default output's index, as last read
    LastingPulseConnection connection_; // last: no callback runs once it is gone
};
