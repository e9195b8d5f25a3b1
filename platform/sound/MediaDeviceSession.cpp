/*
 * Holds one opened file and runs its commands on a capture or a playback DeviceThread through
 * call, turning a non-empty returned error into EMCIDeviceError through raise. The first
 * constructor checks the file up front, by its WAV header or by a libsndfile open. The second
 * constructor leaves all opening to startRecording, which opens the encoder or WAV appender on the
 * caller's thread and hands it to a CaptureWorker. Recording and playback exclude each other:
 * startRecording drops playback, and play completes the capture first. close, also run by the
 * destructor, finishes the capture and returns its error instead of throwing.
 */
#include "platform/sound/MediaDeviceSession.h"

#include "platform/sound/EncoderSink.h"
#include "platform/sound/MediaPlayer.h"

namespace
{

[[noreturn]] void raise(const QString& what, const QString& fileName, const QString& why)
{
    throw EMCIDeviceError(
        QStringLiteral("Cannot %1 \"%2\": %3").arg(what, fileName, why).toStdString());
}

} // namespace

MediaDeviceSession::MediaDeviceSession(const QString& fileName, bool wavOnly, quint32 dataLimit,
                                       RecordSource source, CaptureReports reports)
    : fileName_(fileName), dataLimit_(dataLimit), source_(std::move(source)),
      reports_(std::move(reports))
{
    QString error;
    if (wavOnly) {
        try {
            // A failing header read is rethrown as EMCIDeviceError, so callers see one exception
            // type from the constructor.
            wav_ = readWavHeader(fileName);
        } catch (const EWavFormatError& e) {
            raise(QStringLiteral("open"), fileName, QString::fromStdString(e.what()));
        }
    } else if (!SoundFileReader::open(fileName, &error)) {
        raise(QStringLiteral("open"), fileName, error);
    }
}

// dataLimit_ is 0 here; only openWav reads it, and the encoded path never calls openWav.
MediaDeviceSession::MediaDeviceSession(const QString& fileName, const Encoding& encoding,
                                       RecordSource source, CaptureReports reports)
    : fileName_(fileName), encoding_(encoding), dataLimit_(0), source_(std::move(source)),
      reports_(std::move(reports))
{
}

MediaDeviceSession::~MediaDeviceSession()
{
    close();
}

void MediaDeviceSession::startRecording()
{
    // An encoded session may always record; a WAV session may record only when its header is
    // recordable.
    if (!encoding_ && (!wav_ || !wav_->isRecordable()))
        raise(QStringLiteral("record into"), fileName_,
              QStringLiteral("not an 8 or 16 bit PCM mono or stereo WAV file"));
    stopPlayback();
    // A later startRecording, after pause or stop, reuses the existing capture thread and only
    // starts its worker again.
    if (!capture_) {
        // The files are opened here, on the caller's thread, so an open failure throws to the
        // caller; exactly one of the two pointers is set.
        std::unique_ptr<EncoderSink> encoded = encoding_ ? openEncoded() : nullptr;
        std::unique_ptr<WavAppender> wav = encoding_ ? nullptr : openWav();
        capture_ = std::make_unique<DeviceThread<CaptureWorker>>("sonvelle-capture", [&] {
            return makeCaptureWorker(
                encoded ? std::make_unique<CaptureWorker>(std::move(encoded), encoding_->layout,
                                                          source_)
                        : std::make_unique<CaptureWorker>(std::move(wav), source_));
        });
    }
    const QString error = capture_->call([w = capture_->worker()] { return w->start(); });
    if (!error.isEmpty())
        raise(QStringLiteral("record into"), fileName_, error);
}

std::unique_ptr<EncoderSink> MediaDeviceSession::openEncoded() const
{
    QString error;
    std::unique_ptr<EncoderSink> file =
        EncoderSink::open(fileName_, encoding_->layout, encoding_->settings, &error);
    if (!file)
        raise(QStringLiteral("record into"), fileName_, error);
    return file;
}

std::unique_ptr<WavAppender> MediaDeviceSession::openWav() const
{
    std::unique_ptr<WavAppender> file;
    try {
        file = std::make_unique<WavAppender>(fileName_);
    } catch (const EWavFormatError& e) {
        raise(QStringLiteral("record into"), fileName_, QString::fromStdString(e.what()));
    }
    file->setDataLimit(dataLimit_);
    return file;
}

// On the capture thread: the worker wired to the reports.
std::unique_ptr<CaptureWorker>
MediaDeviceSession::makeCaptureWorker(std::unique_ptr<CaptureWorker> worker) const
{
    // The layout for the level sink comes from the encoding's capture layout, else from the WAV
    // header; startRecording has already checked that one of them is set.
    const WavLayout layout = encoding_ ? encoding_->layout : *wav_;
    // Each handler is copied into its lambda, and the worker is the connection's context object,
    // so each connection goes away with the worker.
    QObject::connect(worker.get(), &CaptureWorker::failed, worker.get(),
                     [handler = reports_.failed](const QString& reason, const QString& fileName) {
                         handler(reason, fileName);
                     });
    QObject::connect(worker.get(), &CaptureWorker::fileFull, worker.get(),
                     [handler = reports_.fileFull] { handler(); });
    QObject::connect(worker.get(), &CaptureWorker::dropout, worker.get(),
                     [handler = reports_.dropout] { handler(); });
    // limitReached is connected only when set; the other three handlers are connected without a
    // check.
    if (reports_.limitReached)
        QObject::connect(worker.get(), &CaptureWorker::limitReached, worker.get(),
                         [handler = reports_.limitReached] { handler(); });
    // The frame limit and the gate are read only when the worker is built, so setting them after
    // the capture thread exists has no effect on it.
    worker->setFrameLimit(frameLimit_);
    if (gate_)
        worker->setGate(gate_, splitAtGateEnd_);
    // Each new capture worker gets its own LevelSink, and all of them offer into the same shared
    // mailbox.
    if (reports_.levels)
        worker->addSink(
            std::make_shared<LevelSink>(layout.channels, layout.bitsPerSample, reports_.levels));
    return worker;
}

QString MediaDeviceSession::fullFile() const
{
    // Returns empty when no capture thread exists.
    return capture_ ? capture_->call([w = capture_->worker()] { return w->fullFile(); })
                    : QString();
}

void MediaDeviceSession::continueRecordingIn(const QString& fileName)
{
    if (!capture_)
        raise(QStringLiteral("go on recording in"), fileName, QStringLiteral("nothing records"));
    const QString error =
        capture_->call([w = capture_->worker(), &fileName] { return w->continueInto(fileName); });
    if (!error.isEmpty())
        raise(QStringLiteral("go on recording in"), fileName, error);
    // fileName_ changes only once the worker has accepted the new file, so later errors name that
    // file.
    fileName_ = fileName;
}

void MediaDeviceSession::splitRecording()
{
    // With no capture there is nothing to split, and unlike continueRecordingIn this does not
    // throw.
    if (!capture_)
        return;
    const QString error = capture_->call([w = capture_->worker()] { return w->splitNow(); });
    if (!error.isEmpty())
        raise(QStringLiteral("complete"), fileName_, error);
}

void MediaDeviceSession::stop()
{
    // stop keeps both threads; only close, play or startRecording drop them.
    if (capture_)
        capture_->call([w = capture_->worker()] { w->stop(); });
    if (playback_)
        playback_->call([w = playback_->worker()] { w->stop(); });
}

void MediaDeviceSession::pause()
{
    if (capture_) {
        // pause toggles the capture: a paused capture is started again, and only that branch can
        // report an error.
        const QString error = capture_->call([w = capture_->worker()] {
            if (w->isPaused())
                return w->start();
            w->pause(); // leaves a stopped capture alone
            return QString();
        });
        if (!error.isEmpty())
            raise(QStringLiteral("resume recording into"), fileName_, error);
    }
    if (playback_)
        playback_->call([w = playback_->worker()] { w->pause(); });
}

void MediaDeviceSession::resume()
{
    if (capture_) {
        // resume does nothing to a capture that is not paused.
        const QString error = capture_->call(
            [w = capture_->worker()] { return w->isPaused() ? w->start() : QString(); });
        if (!error.isEmpty())
            raise(QStringLiteral("resume recording into"), fileName_, error);
    }
    if (playback_)
        playback_->call([w = playback_->worker()] { w->resume(); });
}

void MediaDeviceSession::save()
{
    if (!capture_)
        return; // a played file is left as it is
    const QString error = capture_->call([w = capture_->worker()] { return w->save(); });
    if (!error.isEmpty())
        raise(QStringLiteral("save"), fileName_, error);
}

void MediaDeviceSession::play()
{
    if (capture_) {
        // Playing after recording first completes the file and drops the capture thread, so the
        // reader below opens the finished file.
        const QString error = close();
        if (!error.isEmpty())
            raise(QStringLiteral("complete"), fileName_, error);
    }
    // A second play reuses the existing thread and reader.
    if (!playback_) {
        QString error;
        std::unique_ptr<SoundFileReader> reader = SoundFileReader::open(fileName_, &error);
        if (!reader)
            raise(QStringLiteral("play"), fileName_, error);
        playback_ = std::make_unique<DeviceThread<PlaybackWorker>>("sonvelle-playback", [&] {
            return std::make_unique<PlaybackWorker>(std::move(reader));
        });
    }
    const QString error = playback_->call([w = playback_->worker()] { return w->play(); });
    if (!error.isEmpty())
        raise(QStringLiteral("play"), fileName_, error);
}

void MediaDeviceSession::stopPlayback()
{
    // Resetting drops the playback thread together with its worker.
    playback_.reset();
}

QString MediaDeviceSession::close()
{
    playback_.reset();
    if (!capture_)
        return {};
    // The capture is dropped even when finishing failed; the error goes back to the caller instead
    // of being thrown.
    const QString error = capture_->call([w = capture_->worker()] { return w->finish(); });
    capture_.reset();
    return error;
}
