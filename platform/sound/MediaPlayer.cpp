/*
 * Keeps the settings that take effect at Open and builds a MediaDeviceSession from them, wiring
 * the capture reports to queued signals. Every other command reaches the open session through
 * openSession, which throws EMCIDeviceError when none is open. Monitoring for the level meter runs
 * apart from any session through InputMonitor and uses the same level mailbox.
 */
#include "platform/sound/MediaPlayer.h"

#include "platform/sound/MediaDeviceSession.h"

#include <QMetaObject>

namespace
{

bool isWavName(const QString& fileName)
{
    // The comparison ignores case, so "TAKE.WAV" counts as a WAV name.
    return fileName.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive);
}

} // namespace

TMediaPlayer::TMediaPlayer(QObject* parent) : QObject(parent) {}

TMediaPlayer::~TMediaPlayer()
{
    Close();
}

bool TMediaPlayer::isOpen() const
{
    return session_ != nullptr;
}

bool TMediaPlayer::isRecording() const
{
    return session_ && session_->isRecording();
}

MediaDeviceSession& TMediaPlayer::openSession(const char* operation) const
{
    if (!session_)
        throw EMCIDeviceError(std::string(operation) + ": the device is not open");
    return *session_;
}

void TMediaPlayer::Open()
{
    // Close comes first, so an open recording is completed before the file name is checked.
    Close();
    if (fileName_.isEmpty())
        throw EMCIDeviceError("Open: no file name");
    const bool wavOnly = deviceType_ == TMPDeviceTypes::dtWaveAudio || isWavName(fileName_);
    // Capture reports on its own thread, which never outlives this object (Close joins it);
    // queue the reports to this object's thread.
    MediaDeviceSession::CaptureReports reports;
    reports.failed = [this](const QString& reason, const QString& fileName) {
        // Each report posts a call to this object's thread; reason and fileName are copied into
        // the posted lambda because the references passed in do not outlive the report call.
        QMetaObject::invokeMethod(
            this, [this, reason, fileName] { emit recordingFailed(reason, fileName); },
            Qt::QueuedConnection);
    };
    reports.dropout = [this] {
        QMetaObject::invokeMethod(
            this, [this] { emit recordingDropout(); }, Qt::QueuedConnection);
    };
    reports.fileFull = [this] {
        QMetaObject::invokeMethod(
            this, [this] { emit recordingFileFull(); }, Qt::QueuedConnection);
    };
    reports.limitReached = [this] {
        QMetaObject::invokeMethod(
            this, [this] { emit recordingLimitReached(); }, Qt::QueuedConnection);
    };
    reports.levels = levels_;
    // The encoding is used up by this Open even when the WAV path is taken, so each
    // setRecordEncoding serves one Open only.
    const auto encoding = std::exchange(encoding_, std::nullopt);
    // A ".wav" name ignores the encoding and records PCM through the WAV path.
    if (encoding && !isWavName(fileName_))
        session_ = std::make_unique<MediaDeviceSession>(
            fileName_, MediaDeviceSession::Encoding{encoding->first, encoding->second}, source_,
            reports);
    else {
        // The lower limit wins: with dataLimit_ 0xFFFFFFFF and splitLimit_ 100000000, each file
        // holds up to 100000000 bytes; a split limit of 0 leaves dataLimit_ as it is.
        const quint32 limit = splitLimit_ > 0 ? qMin(dataLimit_, splitLimit_) : dataLimit_;
        session_ =
            std::make_unique<MediaDeviceSession>(fileName_, wavOnly, limit, source_, reports);
    }
    session_->setFrameLimit(frameLimit_);
    // No gate is made without a known format.
    if (gateMaker_ && session_->format())
        session_->setGate(gateMaker_(*session_->format()), splitAtGateEnd_);
}

std::optional<TMediaPlayer::FullRecording> TMediaPlayer::fullRecording() const
{
    if (!session_ || !session_->format())
        return std::nullopt;
    const QString completed = session_->fullFile();
    if (completed.isEmpty())
        return std::nullopt;
    return FullRecording{completed, *session_->format()};
}

void TMediaPlayer::continueRecording(const QString& fileName)
{
    openSession("continueRecording").continueRecordingIn(fileName);
    // fileName_ is set only after the session accepted the file, because continueRecordingIn
    // throws first when it fails.
    fileName_ = fileName;
}

void TMediaPlayer::SplitRecording()
{
    openSession("SplitRecording").splitRecording();
}

void TMediaPlayer::StartMonitoring(const WavLayout& format)
{
    if (const QString error = monitor_.start(format, source_, levels_); !error.isEmpty())
        throw EMCIDeviceError("Cannot listen to the input: " + error.toStdString());
}

void TMediaPlayer::StopMonitoring()
{
    monitor_.stop();
}

void TMediaPlayer::StartRecording()
{
    openSession("StartRecording").startRecording();
}
void TMediaPlayer::Stop()
{
    openSession("Stop").stop();
}
void TMediaPlayer::Pause()
{
    openSession("Pause").pause();
}
void TMediaPlayer::Resume()
{
    openSession("Resume").resume();
}
void TMediaPlayer::Play()
{
    openSession("Play").play();
}

void TMediaPlayer::Save()
{
    MediaDeviceSession& session = openSession("Save");
    // An empty name skips the save but still requires an open session.
    if (!fileName_.isEmpty())
        session.save();
}

void TMediaPlayer::Close()
{
    if (!session_)
        return;
    // The session is dropped even when completing failed; that failure is emitted at once rather
    // than thrown.
    const QString error = session_->close();
    session_.reset();
    if (!error.isEmpty())
        emit recordingFailed(error, fileName_);
}
