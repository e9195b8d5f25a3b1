#include "recording/RecordingSession.h"
#include "recording/FileRollover.h"
#include "recording/LeftRecordings.h"
#include "recording/RecordingDevice.h"
#include "recording/WavHeader.h"

#include <QFileInfo>

#include <memory>

namespace
{
const QString CaptionPrefix = QStringLiteral("Sonvelle--");
} // namespace

// One press of Record: the recording it ends, and the file it starts.
struct RecordingSession::Attempt {
    Numbering numbers;
    std::optional<QualityPreset> preset;
    std::optional<Rollover> rollover;
    QString completed; // the recording this one ends
    QString file;
    bool created = false;
    RecordSource source;
    bool completedEmpty = false; // the recording it ended had no sound: its file is gone
    RecordFormat format;
    quint32 splitLimit = 0;
    qint64 frameLimit = 0;
    VoiceRule voice;
    int silenceSeconds = 0;
};

RecordingSession::RecordingSession(RecordingDevice& device, SessionLimits limits)
    : device_(device), limits_(limits), commands_(device)
{
    connect(&device_, &RecordingDevice::recordingFileFull, this,
            [this] { commands_.submit([this] { goOnInNextFile(); }); });
    connect(&device_, &RecordingDevice::recordingFailed, this, &RecordingSession::captureFailed);
    connect(&device_, &RecordingDevice::recordingDropout, this, &RecordingSession::dropout);
    connect(&device_, &RecordingDevice::recordingLimitReached, this, [this] {
        if (recording())
            stop();
    });
}

RecordingSession::~RecordingSession() = default;

void RecordingSession::setState(State state)
{
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state);
}

void RecordingSession::caption(const QString& fileName, const QString& what)
{
    emit captionChanged(CaptionPrefix + QFileInfo(fileName).fileName() + what);
}

void RecordingSession::showCurrentFile(const QString& fileName)
{
    currentFile_ = fileName;
    emit currentFileChanged(fileName);
}

void RecordingSession::setPlaying(bool playing)
{
    playing_ = playing;
    emit playingChanged(playing);
}

Numbering RecordingSession::numbering() const
{
    return {base_, counter_, counter_};
}

void RecordingSession::applyRollover(const std::optional<Rollover>& rollover,
                                     const Numbering& numbering)
{
    if (numbering.moved()) {
        counter_ = numbering.counter;
        emit counterChanged(counter_);
    }
    if (!rollover)
        return;
    if (rollover->nextFile.isEmpty()) { // capture ended with the full file
        captureFailed(rollover->error, rollover->completedFile);
        return;
    }
    completePart(rollover->completedFile);
    fileBefore_ = rollover->completedFile;
    recordingFile_ = rollover->nextFile;
    showCurrentFile(rollover->nextFile);
}

void RecordingSession::goOnInNextFile()
{
    if (state_ == State::Recording)
        setState(State::WaitingForNextFile);
    auto numbers = std::make_shared<Numbering>(numbering());
    auto rollover = std::make_shared<std::optional<Rollover>>();
    commands_.onDevice(
        limits_.server,
        [numbers, rollover](RecordingDevice& device) { *rollover = rollOver(device, *numbers); },
        [this, numbers, rollover](const DeviceOutcome& outcome) {
            if (outcome.answered)
                applyRollover(*rollover, *numbers);
            if (state_ == State::WaitingForNextFile)
                setState(State::Recording);
            commands_.ended();
        });
}

// A full file, or a part of a split recording, is complete: a part is saved as at Stop.
void RecordingSession::completePart(const QString& fileName)
{
    if (!complete(fileName) || !partsSaved_)
        return;
    caption(fileName, QStringLiteral("  Saved!"));
    emit saved(fileName);
}

// Completes the file being recorded: it is listed, once. False for any other file.
bool RecordingSession::complete(const QString& fileName)
{
    if (fileName.isEmpty() || fileName != recordingFile_)
        return false;
    emit fileCompleted(fileName);
    recordingFile_.clear();
    return true;
}

bool RecordingSession::recording() const
{
    return state_ == State::Recording || state_ == State::Paused ||
           state_ == State::WaitingForNextFile;
}

void RecordingSession::captureFailed(const QString& reason, const QString& fileName)
{
    if (!recording() || fileName != recordingFile_)
        return;
    setState(State::Failed);
    caption(fileName, QStringLiteral("  Record Error"));
    if (QFileInfo(fileName).isFile()) // not when the file itself was taken away
        complete(fileName);
    recordingFile_.clear();
    emit failed(fileName, reason);
}

void RecordingSession::record()
{
    recordUntil({});
}

void RecordingSession::recordUntil(const StopRule& rule)
{
    commands_.submit([this, rule] { startRecording(rule); });
    monitorAfterwards(); // when Record failed
}

void RecordingSession::split()
{
    commands_.submit([this] { splitNow(); });
}

void RecordingSession::splitNow()
{
    if (state_ != State::Recording) {
        commands_.ended();
        return;
    }
    partsSaved_ = true;
    // The device completes the file and reports it full; the next part follows from there.
    commands_.onDevice(
        limits_.disk, [](RecordingDevice& device) { device.splitRecording(); },
        [this](const DeviceOutcome&) { commands_.ended(); });
}

void RecordingSession::startRecording(const StopRule& stopRule)
{
    auto a = std::make_shared<Attempt>(
        Attempt{numbering(), quality_, {}, {}, {}, false, source_, false, format_, 0, 0, {}, 0});
    if (quality_) {
        a->splitLimit = splitRule_.dataLimit(*quality_);
        a->frameLimit = stopRule.frameLimit(*quality_);
    }
    a->voice = voiceRule_;
    a->silenceSeconds = stopRule.silenceSeconds;
    // First the recording in progress is completed, which may take the disk a while...
    commands_.onDevice(
        limits_.disk,
        [a](RecordingDevice& device) {
            a->rollover = rollOver(device, a->numbers);
            if (device.isRecording())
                a->completed = device.fileName();
            device.close();
            device.stopMonitoring(); // the recording's capture feeds the meter
            a->completedEmpty = !a->completed.isEmpty() && removeIfHeaderOnly(a->completed);
        },
        [this, a](const DeviceOutcome& outcome) {
            if (!outcome.answered) {
                recordFailed(a, {}, outcome.error);
                return;
            }
            applyRollover(a->rollover, a->numbers);
            if (a->completedEmpty && a->completed == recordingFile_)
                recordedNothing(a->completed);
            else if (complete(a->completed))
                emit saved(a->completed);
            // ...then the new one starts, which only the sound server may hold up.
            commands_.onDevice(
                limits_.server,
                [a](RecordingDevice& device) {
                    if (!a->preset)
                        throw EFileError("no quality is chosen");
                    createNextFile(a->numbers.base, a->numbers.counter, *a->preset, a->format,
                                   a->file);
                    a->created = true;
                    device.setRecordSource(a->source);
                    device.setRecordFormat(a->format, *a->preset);
                    device.setSplitDataLimit(a->splitLimit);
                    device.setFrameLimit(a->frameLimit);
                    device.setVoiceActivation(a->voice);
                    device.setSilenceStop(a->silenceSeconds);
                    device.open(a->file);
                    device.startRecording();
                },
                [this, a](const DeviceOutcome& outcome) {
                    if (outcome.answered) {
                        applyRollover(std::nullopt, a->numbers);
                        if (!a->file.isEmpty()) {
                            fileBefore_ = currentFile_;
                            showCurrentFile(a->file);
                        }
                    }
                    if (!outcome.succeeded()) {
                        recordFailed(a, outcome.answered ? a->file : QString(), outcome.error);
                        return;
                    }
                    recordingFile_ = a->file;
                    partsSaved_ = a->splitLimit > 0 || (a->voice.on && a->voice.eachFile);
                    elapsed_ = 0;
                    emit elapsedChanged(elapsed_);
                    setState(State::Recording);
                    commands_.ended();
                });
        });
}

// Record failed: nothing stays open, no file it made without sound stays behind (the clean-up,
// queued behind the attempt, runs whenever that ends, in time or not), and the error is shown.
// file is the one it tried, when the device answered in time.
void RecordingSession::recordFailed(const std::shared_ptr<Attempt>& a, const QString& file,
                                    const QString& reason)
{
    commands_.onDevice(
        limits_.disk,
        [a](RecordingDevice& device) {
            device.close();
            if (a->created)
                removeIfHeaderOnly(a->file);
        },
        [](const DeviceOutcome&) {});
    endRecording();
    emit failed(file, reason);
    commands_.hold();
    emit recordError(reason);
}

void RecordingSession::recordErrorClosed()
{
    if (!commands_.held())
        return;
    commands_.release();
    commands_.ended();
}

void RecordingSession::endRecording()
{
    recordingFile_.clear();
    setState(State::Idle);
}

void RecordingSession::pause()
{
    commands_.submit([this] { pauseOrResume(); });
}

void RecordingSession::pauseOrResume()
{
    auto numbers = std::make_shared<Numbering>(numbering());
    auto rollover = std::make_shared<std::optional<Rollover>>();
    if (state_ == State::Recording) {
        setState(State::Paused);
        emit clockTextChanged(QStringLiteral("Paused"));
        commands_.onDevice(
            limits_.disk,
            [numbers, rollover](RecordingDevice& device) {
                *rollover = rollOver(device, *numbers);
                device.pause();
                device.save(); // the file holds what was recorded so far
            },
            [this, numbers, rollover](const DeviceOutcome& outcome) {
                if (outcome.answered)
                    applyRollover(*rollover, *numbers);
                commands_.ended();
            });
    } else if (state_ == State::Paused) {
        setState(State::Recording);
        commands_.onDevice(
            limits_.server,
            [numbers, rollover](RecordingDevice& device) {
                *rollover = rollOver(device, *numbers);
                device.startRecording();
                device.resume();
            },
            [this, numbers, rollover](const DeviceOutcome& outcome) {
                if (outcome.answered)
                    applyRollover(*rollover, *numbers);
                emit clockTextChanged(QString::number(elapsed_));
                commands_.ended();
            });
    } else {
        commands_.ended(); // nothing records: no file changes and the clock stays as it is
    }
}

void RecordingSession::stop()
{
    commands_.submit([this] { stopRecording([this] { commands_.ended(); }); });
    monitorAfterwards();
}

void RecordingSession::toggle()
{
    commands_.submit([this] {
        if (state_ == State::Idle)
            startRecording({});
        else
            stopRecording([this] { commands_.ended(); });
    });
    monitorAfterwards();
}

// A recording ended before any sound came: its file, a bare header, is gone (removed on the
// device's thread), so it is neither listed nor the current file any more.
void RecordingSession::recordedNothing(const QString& file)
{
    recordingFile_.clear();
    caption(file, tr("  没有录到声音，未保存"));
    showCurrentFile(fileBefore_);
}

void RecordingSession::stopRecording(std::function<void()> after)
{
    struct Stopping {
        Numbering numbers;
        std::optional<Rollover> rollover;
        QString file; // the file the device has open
    };
    auto s = std::make_shared<Stopping>(Stopping{numbering(), {}, {}});
    commands_.onDevice(
        limits_.server,
        [s](RecordingDevice& device) {
            s->rollover = rollOver(device, s->numbers);
            if (device.isOpen())
                s->file = device.fileName();
            device.stop();
        },
        [this, s, after](const DeviceOutcome& outcome) {
            if (outcome.answered)
                applyRollover(s->rollover, s->numbers);
            const QString file = outcome.answered && !s->file.isEmpty() ? s->file : currentFile_;
            if (!outcome.succeeded()) {
                caption(file, QStringLiteral("  Saved Error"));
                if (recording())
                    emit failed(file, outcome.error);
                endRecording();
                after();
                return;
            }
            saveStopped(file, after);
        });
}

// The device has stopped: nothing records any more, and the file is saved.
void RecordingSession::saveStopped(const QString& file, std::function<void()> after)
{
    const bool recorded = recording(); // not one that failed already
    endRecording();
    caption(file, QStringLiteral("  Saving...!"));
    auto empty = std::make_shared<bool>(false);
    commands_.onDevice(
        limits_.disk,
        [file, recorded, empty](RecordingDevice& device) {
            device.save();
            device.close();
            // Nothing came (nothing loud enough, with voice activation): the file is gone.
            *empty = recorded && removeIfHeaderOnly(file);
        },
        [this, file, after, recorded, empty](const DeviceOutcome& outcome) {
            if (outcome.succeeded() && *empty) {
                recordedNothing(file);
            } else if (outcome.succeeded()) {
                caption(file, QStringLiteral("  Saved!"));
                emit fileCompleted(file);
                if (recorded)
                    emit saved(file);
            } else {
                caption(file, QStringLiteral("  Saved Error"));
                if (recorded)
                    emit failed(file, outcome.error);
            }
            after();
        });
}

void RecordingSession::play()
{
    commands_.submit([this] {
        if (state_ == State::Idle)
            togglePlayback();
        else // a recording ends as Stop ends it, then the file plays
            stopRecording([this] { togglePlayback(); });
    });
    monitorAfterwards();
}

void RecordingSession::setQuality(const QualityPreset& preset)
{
    const bool changed = !quality_ || quality_->code != preset.code;
    quality_ = preset;
    if (changed && monitoring_)
        commands_.submit([this] { applyMonitoring(true); });
}

void RecordingSession::setRecordSource(const RecordSource& source)
{
    const bool changed = !(source_ == source);
    source_ = source;
    if (changed && monitoring_)
        commands_.submit([this] { applyMonitoring(true); });
}

void RecordingSession::setMonitoring(bool on)
{
    monitoring_ = on;
    commands_.submit([this] { applyMonitoring(false); });
}

void RecordingSession::monitorAgain()
{
    if (monitoring_)
        commands_.submit([this] { applyMonitoring(true); });
}

// Queued behind a command that may end a recording: the meter listens again once it has.
void RecordingSession::monitorAfterwards()
{
    if (monitoring_)
        commands_.submit([this] { applyMonitoring(false); });
}

// Opens the input for the level meter in the chosen quality and source, or closes it; only
// while nothing records, whose capture feeds the meter itself.
void RecordingSession::applyMonitoring(bool reopen)
{
    if (state_ == State::Recording || state_ == State::Paused ||
        state_ == State::WaitingForNextFile) {
        commands_.ended();
        return;
    }
    const std::optional<QualityPreset> quality =
        monitoring_ ? quality_ : std::optional<QualityPreset>();
    commands_.onDevice(
        limits_.server,
        [quality, reopen, source = source_](RecordingDevice& device) {
            if (!quality || reopen)
                device.stopMonitoring();
            if (quality) {
                device.setRecordSource(source);
                device.startMonitoring(*quality);
            }
        },
        [this](const DeviceOutcome&) { commands_.ended(); });
}

void RecordingSession::repairLeftRecordings(const QString& base)
{
    commands_.submit([this, base] {
        commands_.onDevice(
            limits_.disk, [base](RecordingDevice&) { ::repairLeftRecordings(base); },
            [this](const DeviceOutcome&) { commands_.ended(); });
    });
}

void RecordingSession::togglePlayback()
{
    setPlaying(!playing_);
    if (!playing_) {
        commands_.onDevice(
            limits_.disk, [](RecordingDevice& device) { device.close(); },
            [this](const DeviceOutcome&) { commands_.ended(); });
        return;
    }
    const QString file = currentFile_;
    commands_.onDevice(
        limits_.server,
        [file](RecordingDevice& device) {
            device.open(file);
            device.play();
        },
        [this](const DeviceOutcome& outcome) {
            if (!outcome.succeeded())
                setPlaying(false);
            commands_.ended();
        });
}

void RecordingSession::tick()
{
    if (state_ != State::Recording && state_ != State::WaitingForNextFile)
        return; // the clock stands while paused, and after the recording
    ++elapsed_;
    emit elapsedChanged(elapsed_);
    emit clockTextChanged(QString::number(elapsed_));
}
