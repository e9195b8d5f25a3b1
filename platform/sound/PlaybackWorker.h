#pragma once

#include "platform/sound/SoundFileReader.h"

#include <QObject>

#include <memory>

class PulsePlaybackStream;

// Plays a sound file to the default output. Lives on its own thread (see DeviceThread):
// every method runs there. Each playback is a stream on a server connection of its own, so
// a sound server that went away and came back plays at the next Play. At the end the stream
// goes idle and the file stays open.
class PlaybackWorker : public QObject
{
    Q_OBJECT
public:
    explicit PlaybackWorker(std::unique_ptr<SoundFileReader> reader);
    ~PlaybackWorker() override;

    // Resumes a paused playback, else plays on (from the start at the end); returns why it
    // cannot.
    [[nodiscard]] QString play();
    void pause(); // pauses a playing device, resumes a paused one
    void resume();
    void stop(); // the next play goes on from about where this one stopped

private:
    std::unique_ptr<SoundFileReader> reader_;
    std::unique_ptr<PulsePlaybackStream> stream_; // reads reader_ while it exists
    bool paused_ = false;
};
