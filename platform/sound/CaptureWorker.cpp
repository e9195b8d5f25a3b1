#include "platform/sound/CaptureWorker.h"

#include "platform/sound/CaptureGate.h"

#include "platform/sound/MixedCapture.h"
#include "platform/sound/PulseCaptureStream.h"

#include <QTimer>

namespace
{
// How often the recorded data goes to the disk (fdatasync), so that a power cut loses little.
// A little under 2 s, so that a coarse timer firing late (by up to 5 %) still syncs at least
// every 2 s.
constexpr int SyncMs = 1900;
// How often what has arrived goes to the file: one wake-up per batch, not one per packet
// from the server, while Stop, Pause and Save still take everything up to their moment.
constexpr int DrainMs = 50;
// How much sound waits in memory for the next file when one is full: far longer than a
// busy window takes to name it.
constexpr qint64 HeldSeconds = 120;
// A buffer keeps its storage for the next batch up to this size (a batch at 8× real time
// takes about 70 KB), so a recording allocates nothing per batch; a larger one, sound that
// piled up while the thread was held up, goes back to the system (see main's mallopt).
constexpr qsizetype KeptBytes = 256 * 1024;

// Empties buffer for the next batch, keeping its storage when it is of the usual size.
void recycle(QByteArray& buffer)
{
    if (buffer.capacity() > KeptBytes)
        buffer = QByteArray();
    else
        buffer.resize(0);
}

std::unique_ptr<CaptureInput> makeInput(const WavLayout& format, const RecordSource& source)
{
    if (source.kind == RecordSource::Kind::MicAndSystem)
        return std::make_unique<MixedCapture>(format);
    return std::make_unique<PulseCaptureStream>(format, source);
}
} // namespace

CaptureWorker::CaptureWorker(std::unique_ptr<WavAppender> file, RecordSource source)
    : CaptureWorker(file->layout(), std::move(source))
{
    dataLimit_ = file->dataLimit();
    file_ = std::move(file);
    wavFile_ = true;
    listenOnly_ = false;
}

CaptureWorker::CaptureWorker(std::unique_ptr<RecordedFile> file, const WavLayout& format,
                             RecordSource source)
    : CaptureWorker(format, std::move(source))
{
    file_ = std::move(file);
    listenOnly_ = false;
}

CaptureWorker::CaptureWorker(const WavLayout& format, RecordSource source)
    : format_(format), source_(std::move(source)), dataLimit_(0), syncTimer_(new QTimer(this)),
      drainTimer_(new QTimer(this)), listenOnly_(true)
{
    drainTimer_->setInterval(DrainMs);
    connect(drainTimer_, &QTimer::timeout, this, [this] { takeAvailable(); });
    syncTimer_->setInterval(SyncMs);
    connect(syncTimer_, &QTimer::timeout, this, &CaptureWorker::syncToDisk);
}

CaptureWorker::~CaptureWorker()
{
    finish();
}

QString CaptureWorker::start()
{
    if (!failure_.isEmpty())
        return failure_;
    if (!file_ && fullFile_.isEmpty() && !listenOnly_)
        return QStringLiteral("the recording is closed");
    if (stream_) {
        if (paused_) {
            stream_->setCorked(false);
            drainTimer_->start();
        }
        paused_ = false;
        return {};
    }
    std::unique_ptr<CaptureInput> stream = makeInput(format_, source_);
    connect(stream.get(), &CaptureInput::failed, this, &CaptureWorker::abandon);
    connect(stream.get(), &CaptureInput::dropout, this, &CaptureWorker::dropout);
    if (const QString error = stream->start(); !error.isEmpty())
        return error;
    stream_ = std::move(stream);
    drainTimer_->start();
    if (!listenOnly_)
        syncTimer_->start();
    return {};
}

void CaptureWorker::pause()
{
    if (!stream_ || paused_)
        return;
    takeAvailable(true); // the file holds all captured up to the pause
    stream_->setCorked(true);
    drainTimer_->stop();
    paused_ = true;
}

void CaptureWorker::takeAvailable(bool rest)
{
    if (!failure_.isEmpty())
        return;
    takeFromStream(rest);
    QString error = writeHeld();
    if (gateEnded_ && error.isEmpty()) {
        gateEnded_ = false;
        if (gate_->endsRecording())
            endAtLimit();
        else if (splitAtGateEnd_ && splittable() && fileBytes_ > 0)
            error = completeFullFile();
    }
    if (error.isEmpty() && file_ && !file_->endBatch())
        error = file_->errorString();
    if (!error.isEmpty())
        abandon(error);
}

void CaptureWorker::addSink(std::shared_ptr<CaptureSink> sink)
{
    sinks_.push_back(std::move(sink));
}

void CaptureWorker::takeFromStream(bool rest)
{
    if (!stream_)
        return;
    if (rest)
        block_ = stream_->readRest();
    else
        stream_->readInto(block_);
    passToSinks(block_);
    if (gate_ && !listenOnly_) {
        gateEnded_ = gate_->pass(block_.constData(), block_.size(), held_) || gateEnded_;
    } else if (!listenOnly_) {
        if (held_.isEmpty())
            held_.swap(block_); // the usual case: nothing waits, so nothing is copied
        else
            held_.append(block_);
    }
    recycle(block_);
}

void CaptureWorker::passToSinks(const QByteArray& block)
{
    if (block.isEmpty())
        return;
    std::erase_if(sinks_, [&block](const std::shared_ptr<CaptureSink>& sink) {
        return !sink->write(block.constData(), block.size());
    });
}

void CaptureWorker::syncToDisk()
{
    if (!failure_.isEmpty())
        return;
    std::erase_if(sinks_, [](const std::shared_ptr<CaptureSink>& sink) { return !sink->sync(); });
    if (file_ && !file_->sync())
        abandon(file_->errorString());
}

QString CaptureWorker::writeHeld()
{
    while (file_ && !held_.isEmpty()) {
        const qsizetype take = takeWithinLimit(qMin<qint64>(held_.size(), file_->roomLeft()));
        if (take == 0) {
            endAtLimit();
            break;
        }
        if (!file_->write(held_.constData(), take))
            return file_->errorString();
        bytesWritten_ += take;
        fileBytes_ += take;
        framesWritten_ = bytesWritten_ / format_.blockAlign;
        if (take == held_.size())
            recycle(held_);
        else
            held_.remove(0, take);
        if (frameLimit_ > 0 && framesWritten_ >= frameLimit_) {
            endAtLimit();
            break;
        }
        if (file_->roomLeft() == 0)
            if (const QString error = completeFullFile(); !error.isEmpty())
                return error;
    }
    const qint64 bound = HeldSeconds * format_.sampleRate * format_.blockAlign;
    if (held_.size() > bound)
        return QStringLiteral("no file to go on in after \"%1\" was full").arg(fullFile_);
    return {};
}

qsizetype CaptureWorker::takeWithinLimit(qsizetype bytes) const
{
    if (frameLimit_ <= 0)
        return bytes;
    const qint64 left = qMax<qint64>(frameLimit_ - framesWritten_, 0) * format_.blockAlign;
    return qsizetype(qMin<qint64>(bytes, left));
}

void CaptureWorker::endAtLimit()
{
    held_.clear();
    if (limitReported_)
        return;
    limitReported_ = true;
    releaseStream();
    emit limitReached();
}

void CaptureWorker::setGate(std::shared_ptr<CaptureGate> gate, bool splitAtEnd)
{
    gate_ = std::move(gate);
    splitAtGateEnd_ = splitAtEnd;
}

QString CaptureWorker::splitNow()
{
    if (listenOnly_ || !file_ || !failure_.isEmpty() || !splittable())
        return {};
    takeAvailable();
    if (!failure_.isEmpty() || !file_ || fileBytes_ == 0)
        return {};
    if (const QString error = completeFullFile(); !error.isEmpty()) {
        abandon(error);
        return error;
    }
    return {};
}

QString CaptureWorker::completeFullFile()
{
    if (!file_->sync())
        return file_->errorString();
    fullFile_ = file_->fileName();
    file_.reset();
    emit fileFull();
    return {};
}

QString CaptureWorker::continueInto(const QString& fileName)
{
    if (fullFile_.isEmpty())
        return failure_.isEmpty() ? QStringLiteral("no recording waits for a file") : failure_;
    if (const QString error = takeNextFile(fileName); !error.isEmpty()) {
        abandon(error);
        return error;
    }
    takeAvailable();
    return failure_;
}

QString CaptureWorker::takeNextFile(const QString& fileName)
{
    std::unique_ptr<WavAppender> next;
    try {
        next = std::make_unique<WavAppender>(fileName);
    } catch (const EWavFormatError& e) {
        return QStringLiteral("\"%1\": %2").arg(fileName, QString::fromUtf8(e.what()));
    }
    const WavLayout& format = next->layout();
    if (format.channels != format_.channels || format.bitsPerSample != format_.bitsPerSample ||
        format.sampleRate != format_.sampleRate || format.formatTag != format_.formatTag)
        return QStringLiteral("\"%1\" is not in the format of the recording").arg(fileName);
    next->setDataLimit(dataLimit_);
    if (next->isFull())
        return QStringLiteral("\"%1\" has no room").arg(fileName);
    file_ = std::move(next);
    fileBytes_ = 0;
    fullFile_.clear();
    return {};
}

void CaptureWorker::abandon(const QString& reason)
{
    if (!failure_.isEmpty())
        return;
    failure_ = reason;
    const QString fileName = file_ ? file_->fileName() : fullFile_;
    takeFromStream(true);
    writeHeld(); // what arrived before the failure still goes to the file, as far as it can
    held_.clear();
    fullFile_.clear();
    releaseStream();
    if (file_)
        file_->sync();
    emit failed(reason, fileName);
}

void CaptureWorker::releaseStream()
{
    drainTimer_->stop();
    syncTimer_->stop();
    stream_.reset();
    paused_ = false;
}

void CaptureWorker::stop()
{
    takeAvailable(true);
    releaseStream();
}

QString CaptureWorker::save()
{
    takeAvailable();
    if (!failure_.isEmpty())
        return failure_;
    if (!fullFile_.isEmpty())
        return QStringLiteral("the recording waits for a file to go on in after \"%1\"")
            .arg(fullFile_);
    if (file_ && !file_->sync())
        return file_->errorString();
    return {};
}

QString CaptureWorker::finish()
{
    stop();
    // A failure has been reported already through failed(); only a new one is returned.
    QString result = failure_.isEmpty() ? save() : QString();
    // An encoder's file is completed even after a failure, so it holds all it took.
    if (file_ && !file_->complete() && result.isEmpty() && failure_.isEmpty())
        result = file_->errorString();
    file_.reset();
    fullFile_.clear();
    held_.clear();
    return result;
}
