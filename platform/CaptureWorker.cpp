/*
 * Moves captured samples from a PulseCaptureStream into a WavAppender and keeps the WAV's size
 * fields current with a quarter-second timer. start() builds a stream when there is none and
 * otherwise only uncorks it. takeAvailable() drains the stream's buffer into the file on each
 * readyRead and before pause, stop, save and failure. The first failure, from the stream or the
 * file, is kept in failure_, ends the stream and is emitted once through failed(); later start()
 * and save() calls return it. finish() runs stop then save and drops the file.
 */
#include "platform/CaptureWorker.h"

#include "platform/PulseCaptureStream.h"

#include <QTimer>

namespace
{
constexpr int SizeUpdateMs = 250;
} // namespace

CaptureWorker::CaptureWorker(std::unique_ptr<WavAppender> file)
    : file_(std::move(file)), sizeTimer_(new QTimer(this))
{
    sizeTimer_->setInterval(SizeUpdateMs);
    // A failed size update counts as a capture failure, handled the same way as a failed append.
    connect(sizeTimer_, &QTimer::timeout, this, [this] {
        if (file_ && !file_->updateSizes())
            abandon(file_->errorString());
    });
}

CaptureWorker::~CaptureWorker()
{
    finish();
}

QString CaptureWorker::start()
{
    if (!failure_.isEmpty())
        return failure_;
    if (!file_)
        return QStringLiteral("the recording is closed");
    // A stream exists only after a successful start, so this is a resume: uncorking restarts the
    // input and no new connection is made.
    if (stream_) {
        if (paused_)
            stream_->setCorked(false);
        paused_ = false;
        return {};
    }
    auto stream = std::make_unique<PulseCaptureStream>(file_->layout());
    connect(stream.get(), &PulseCaptureStream::readyRead, this, &CaptureWorker::takeAvailable);
    connect(stream.get(), &PulseCaptureStream::failed, this, &CaptureWorker::abandon);
    // On a failed start the local stream is destroyed and stream_ stays null, so the timer is not
    // started and a later start() tries anew.
    if (const QString error = stream->start(); !error.isEmpty())
        return error;
    stream_ = std::move(stream);
    sizeTimer_->start();
    return {};
}

void CaptureWorker::pause()
{
    if (!stream_ || paused_)
        return;
    takeAvailable();
    stream_->setCorked(true);
    paused_ = true;
}

void CaptureWorker::takeAvailable()
{
    if (!stream_)
        return;
    // readAll() empties the stream's buffer, so each captured byte is appended at most once; with
    // the file gone the bytes are dropped.
    const QByteArray bytes = stream_->readAll();
    if (bytes.isEmpty() || !file_)
        return;
    if (!file_->append(bytes.constData(), bytes.size()))
        abandon(file_->errorString());
}

void CaptureWorker::abandon(const QString& reason)
{
    // Only the first failure counts; a later one, for example a size-update error after the stream
    // failed, is neither stored nor emitted.
    if (!failure_.isEmpty())
        return;
    takeAvailable(); // what arrived before the failure still goes to the file
    failure_ = reason;
    // Releasing the stream stops the size timer and leaves takeAvailable() nothing to read, so
    // nothing more is written after the sync below.
    releaseStream();
    if (file_)
        file_->sync();
    emit failed(reason);
}

void CaptureWorker::releaseStream()
{
    sizeTimer_->stop();
    stream_.reset();
    paused_ = false;
}

void CaptureWorker::stop()
{
    takeAvailable();
    releaseStream();
}

QString CaptureWorker::save()
{
    takeAvailable();
    if (!failure_.isEmpty())
        return failure_;
    if (file_ && !file_->sync())
        return file_->errorString();
    return {};
}

QString CaptureWorker::finish()
{
    stop();
    // A failure has been reported already through failed(); only a new one is returned.
    const QString result = failure_.isEmpty() ? save() : QString();
    // With the WavAppender gone, a later start() returns "the recording is closed" and save()
    // returns an empty string.
    file_.reset();
    return result;
}
