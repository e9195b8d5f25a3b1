/*
 * Plays a SoundFileReader through one QAudioSink. The sink is created on the first play() at the
 * reader's rate and channel count with 16-bit samples, then reused, and it pulls samples straight
 * from the reader. Later play() calls resume a suspended sink, or restart a stopped or idle one
 * after rewinding a reader that has reached its end.
 */
#include "platform/PlaybackWorker.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

PlaybackWorker::PlaybackWorker(std::unique_ptr<SoundFileReader> reader) : reader_(std::move(reader))
{
}

PlaybackWorker::~PlaybackWorker()
{
    stop();
    // The sink is a child of this worker, but QObject would delete it only after reader_ is
    // destroyed; deleting it here first means it never outlives the reader it reads from.
    delete sink_;
}

QString PlaybackWorker::play()
{
    if (sink_ && sink_->state() == QAudio::SuspendedState) {
        sink_->resume();
        return {};
    }
    if (sink_ && sink_->state() == QAudio::ActiveState)
        return {};
    if (!sink_) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return QStringLiteral("no sound output");
        QAudioFormat format;
        format.setSampleRate(reader_->sampleRate());
        format.setChannelCount(reader_->channelCount());
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            return QStringLiteral("the sound output cannot play this format");
        sink_ = new QAudioSink(device, format, this);
    }
    // A stopped sink restarts from the reader's current position; only a reader at its end is
    // rewound, so play after stop continues where playback stopped.
    if (reader_->atEnd())
        reader_->seek(0);
    sink_->start(reader_.get());
    if (sink_->error() != QAudio::NoError)
        return QStringLiteral("the sound output cannot be opened");
    return {};
}

void PlaybackWorker::pause()
{
    if (!sink_)
        return;
    if (sink_->state() == QAudio::ActiveState)
        sink_->suspend();
    else if (sink_->state() == QAudio::SuspendedState)
        sink_->resume();
}

void PlaybackWorker::resume()
{
    if (sink_ && sink_->state() == QAudio::SuspendedState)
        sink_->resume();
}

void PlaybackWorker::stop()
{
    if (sink_)
        sink_->stop();
}
