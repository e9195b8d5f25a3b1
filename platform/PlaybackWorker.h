#pragma once

#include "platform/SoundFileReader.h"

#include <QObject>

#include <memory>

class QAudioSink;

// Plays a sound file to the default output. Lives on its own thread (see DeviceThread):
// every method runs there. At the end the sink goes idle and the file stays open.
class PlaybackWorker : public QObject
{
    Q_OBJECT
public:
    explicit PlaybackWorker(std::unique_ptr<SoundFileReader> reader);
    ~PlaybackWorker() override;

    QString play(); // resumes a paused playback, else plays on (from the start at the end)
    void pause();   // pauses a playing device, resumes a paused one
    void resume();
    void stop();

private:
    std::unique_ptr<SoundFileReader> reader_;
    QAudioSink* sink_ = nullptr;
};
