#include "platform/CaptureWorker.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QTimer>

namespace
{

constexpr int SizeUpdateMs = 250;

QAudioFormat formatOf(const WavLayout& wav)
{
    QAudioFormat format;
    format.setSampleRate(int(wav.sampleRate));
    format.setChannelCount(wav.channels);
    format.setSampleFormat(wav.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

} // namespace

CaptureWorker::CaptureWorker(std::unique_ptr<WavAppender> file)
    : file_(std::move(file)), sizeTimer_(new QTimer(this))
{
    sizeTimer_->setInterval(SizeUpdateMs);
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
    paused_ = false;
    if (source_)
        return {};
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return QStringLiteral("no sound input");
    const QAudioFormat format = formatOf(file_->layout());
    if (!device.isFormatSupported(format))
        return QStringLiteral("the sound input cannot record this format");
    source_ = new QAudioSource(device, format, this);
    connect(source_, &QAudioSource::stateChanged, this, &CaptureWorker::onStateChanged);
    input_ = source_->start();
    if (!input_ || source_->error() != QAudio::NoError) {
        releaseSource();
        return QStringLiteral("the sound input cannot be opened");
    }
    connect(input_, &QIODevice::readyRead, this, &CaptureWorker::takeAvailable);
    sizeTimer_->start();
    return {};
}

void CaptureWorker::pause()
{
    takeAvailable();
    paused_ = source_ != nullptr;
}

void CaptureWorker::takeAvailable()
{
    if (!input_)
        return;
    const QByteArray bytes = input_->readAll();
    if (paused_ || bytes.isEmpty() || !file_)
        return;
    if (!file_->append(bytes.constData(), bytes.size()))
        abandon(file_->errorString());
}

void CaptureWorker::onStateChanged(QAudio::State state)
{
    if (state == QAudio::StoppedState && source_ && source_->error() != QAudio::NoError)
        abandon(QStringLiteral("the sound input went away"));
}

void CaptureWorker::abandon(const QString& reason)
{
    if (!failure_.isEmpty())
        return;
    failure_ = reason;
    releaseSource();
    if (file_)
        file_->sync();
    emit failed(reason);
}

void CaptureWorker::releaseSource()
{
    sizeTimer_->stop();
    if (!source_)
        return;
    source_->disconnect(this);
    if (input_)
        input_->disconnect(this);
    source_->stop();
    source_->deleteLater();
    source_ = nullptr;
    input_ = nullptr;
    paused_ = false;
}

void CaptureWorker::stop()
{
    takeAvailable();
    releaseSource();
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
    file_.reset();
    return result;
}
