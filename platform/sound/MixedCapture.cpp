/*
 * Runs two capture streams in the same format, the default input and the system sound, and
 * combines what each has read through a SourceMixer. Each stream's failed signal passes straight
 * through, and a dropout in either stream sets a gap mark for the mixer. Every read first pushes
 * both streams' data with how long ago it arrived, then mixes.
 */
#include "platform/sound/MixedCapture.h"

MixedCapture::MixedCapture(const WavLayout& format, QObject* parent)
    : CaptureInput(parent), microphone_(format, RecordSource{}),
      system_(format, RecordSource{RecordSource::Kind::System, {}}), mixer_(format)
{
    for (PulseCaptureStream* stream : {&microphone_, &system_}) {
        // Direct connections forward the streams' signals on the thread that emits them, without
        // queueing.
        connect(stream, &CaptureInput::failed, this, &CaptureInput::failed, Qt::DirectConnection);
        connect(
            stream, &CaptureInput::dropout, this,
            [this] {
                gap_ = true;
                emit dropout();
            },
            Qt::DirectConnection);
    }
}

QString MixedCapture::start()
{
    if (const QString error = microphone_.start(); !error.isEmpty())
        return error;
    // The prefix tells a system-sound error apart; a microphone error is returned bare.
    if (const QString error = system_.start(); !error.isEmpty())
        return QStringLiteral("the system sound: ") + error;
    return {};
}

void MixedCapture::takeArrived()
{
    // exchange clears the flag as it reads it, so a dropout arriving between two reads is marked
    // once and none is lost.
    if (gap_.exchange(false))
        mixer_.markGap();
    const QByteArray microphone = microphone_.readAll();
    mixer_.push(SourceMixer::First, microphone, microphone_.secondsSinceArrival());
    const QByteArray system = system_.readAll();
    mixer_.push(SourceMixer::Second, system, system_.secondsSinceArrival());
}

QByteArray MixedCapture::readAll()
{
    takeArrived();
    return mixer_.mix();
}

QByteArray MixedCapture::readRest()
{
    takeArrived();
    // readRest also flushes what the mixer still holds back, for the end of a capture.
    return mixer_.mix() + mixer_.flush();
}

void MixedCapture::setCorked(bool corked)
{
    microphone_.setCorked(corked);
    system_.setCorked(corked);
    if (!corked)
        mixer_.markGap(); // both start again: lined up anew
}
