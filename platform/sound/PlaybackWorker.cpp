/*
 * Plays a SoundFileReader through one PulsePlaybackStream at a time, built anew on each fresh
 * play, with paused_ tracking whether that stream is corked.
 */
#include "platform/sound/PlaybackWorker.h"

#include "platform/sound/PulsePlaybackStream.h"

PlaybackWorker::PlaybackWorker(std::unique_ptr<SoundFileReader> reader) : reader_(std::move(reader))
{
}

PlaybackWorker::~PlaybackWorker()
{
    stop();
}

QString PlaybackWorker::play()
{
    // Play on a live stream only uncorks it and keeps the position.
    if (stream_ && stream_->isPlaying()) {
        resume();
        return {};
    }
    stop(); // played to the end, failed, or never started
    // At the end, play starts over from the beginning; otherwise it goes on from where the reader
    // stands.
    if (reader_->atEnd())
        reader_->seek(0);
    auto stream = std::make_unique<PulsePlaybackStream>(*reader_, reader_->sampleRate(),
                                                        reader_->channelCount());
    if (const QString error = stream->start(); !error.isEmpty())
        return error;
    // stream_ is set only after a successful start, so a failed play leaves no stream.
    stream_ = std::move(stream);
    return {};
}

void PlaybackWorker::pause()
{
    if (!stream_)
        return;
    // pause toggles, so a second pause uncorks the stream.
    paused_ = !paused_;
    stream_->setCorked(paused_);
}

void PlaybackWorker::resume()
{
    if (stream_ && paused_) {
        paused_ = false;
        stream_->setCorked(false);
    }
}

void PlaybackWorker::stop()
{
    stream_.reset();
    paused_ = false;
}
