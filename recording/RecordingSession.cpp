#include "recording/RecordingSession.h"
#include "platform/ImagePanel.h"
#include "platform/MediaPlayer.h"
#include "platform/Tag.h"
#include "recording/NextFreeName.h"
#include "recording/WavHeader.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <sys/stat.h>

#include <memory>

using namespace std::chrono_literals;

namespace
{
const QString CaptionPrefix = QStringLiteral("Sonvelle--");

// How long a command that talks to the sound server may take: connecting to a server that
// does not answer gives up well before this.
constexpr auto ServerLimit = 2500ms;
// How long a command that writes the file to the disk may take.
constexpr auto DiskLimit = 30s;

QString captionFor(const QString& fileName, const QString& what)
{
    return CaptionPrefix + QFileInfo(fileName).fileName() + what;
}

const QualityPreset* checkedPreset(const RecordingControls& c)
{
    if (c.high->isChecked())
        return &HighQuality;
    if (c.mid->isChecked())
        return &MidQuality;
    if (c.low->isChecked())
        return &LowQuality;
    return nullptr;
}

// Creates the next free numbered file holding an empty-sound header of the given format.
// candidate is the last name tried; throws EFileError.
void createNextFile(const QString& base, int& counter, quint16 channels, quint16 bitsPerSample,
                    quint32 sampleRate, QString& candidate)
{
    createNextFreeOutput(base, counter, [&](const QString& name) {
        candidate = name;
        createwav(channels, bitsPerSample, qint32(sampleRate), name);
    });
}

// A file Record created that holds no sound is taken away again when Record fails.
void removeIfHeaderOnly(const QString& fileName)
{
    struct stat info;
    const QByteArray path = QFile::encodeName(fileName);
    if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size <= WavHeaderSize)
        ::unlink(path.constData());
}

} // namespace

RecordingSession::RecordingSession(RecordingControls controls, TMediaPlayer& device)
    : c_(std::move(controls)), device_(device)
{
    // A command that ended after the window gave up on it leaves nothing running.
    commands_.setLateRecovery([&device] { device.Close(); });
    connect(&device_, &TMediaPlayer::recordingFileFull, this,
            [this] { submit([this] { goOnInNextFile(); }); });
    connect(&device_, &TMediaPlayer::recordingFailed, this,
            [this](const QString&, const QString& fileName) { captureFailed(fileName); });
}

RecordingSession::~RecordingSession() = default;

void RecordingSession::submit(std::function<void()> command)
{
    if (reporting_)
        return; // a hot key while Record's error box is open
    waiting_.push_back(std::move(command));
    runNext();
}

void RecordingSession::runNext()
{
    if (running_ || waiting_.empty())
        return;
    running_ = true;
    const std::function<void()> command = std::move(waiting_.front());
    waiting_.pop_front();
    command();
}

void RecordingSession::commandEnded()
{
    running_ = false;
    runNext();
}

void RecordingSession::onDevice(std::chrono::milliseconds limit,
                                std::function<void(TMediaPlayer&)> work,
                                std::function<void(const Outcome&)> then)
{
    auto error = std::make_shared<QString>();
    ++deviceWork_;
    commands_.run(
        limit,
        [this, work = std::move(work), error] {
            try {
                work(device_);
            } catch (const std::exception& e) {
                *error = QString::fromLocal8Bit(e.what());
                if (error->isEmpty())
                    *error = QStringLiteral("the device command failed");
            }
        },
        [this, error, then = std::move(then)](bool inTime) {
            --deviceWork_;
            then(inTime ? Outcome{true, *error}
                        : Outcome{false, QStringLiteral("the sound device does not answer")});
        });
}

RecordingSession::Numbering RecordingSession::numbering() const
{
    return {c_.base->text(), tag(c_.base), tag(c_.base)};
}

std::optional<RecordingSession::Rollover> RecordingSession::rollOver(TMediaPlayer& device,
                                                                     Numbering& numbering)
{
    const std::optional<TMediaPlayer::FullRecording> full = device.fullRecording();
    if (!full)
        return std::nullopt;
    Rollover rollover{full->completedFile, {}};
    const WavLayout& format = full->format; // the recording's, whatever quality is checked now
    QString next;
    try {
        createNextFile(numbering.base, numbering.counter, format.channels, format.bitsPerSample,
                       format.sampleRate, next);
        rollover.nextFile = next;
    } catch (const EFileError&) {
        // The device finds no WAV there and ends the capture, which reports the failure.
    }
    try {
        device.continueRecording(next);
    } catch (const EMCIDeviceError&) {
    }
    return rollover;
}

void RecordingSession::applyRollover(const std::optional<Rollover>& rollover,
                                     const Numbering& numbering)
{
    if (numbering.counter != numbering.counterAtStart)
        setTag(c_.base, numbering.counter);
    if (!rollover)
        return;
    listCompleted(rollover->completedFile);
    if (rollover->nextFile.isEmpty())
        return;
    recordingFile_ = rollover->nextFile;
    c_.currentFile->setText(rollover->nextFile);
}

void RecordingSession::goOnInNextFile()
{
    auto numbers = std::make_shared<Numbering>(numbering());
    auto rollover = std::make_shared<std::optional<Rollover>>();
    onDevice(
        ServerLimit,
        [numbers, rollover](TMediaPlayer& device) { *rollover = rollOver(device, *numbers); },
        [this, numbers, rollover](const Outcome& outcome) {
            if (outcome.answered)
                applyRollover(*rollover, *numbers);
            commandEnded();
        });
}

void RecordingSession::listCompleted(const QString& fileName)
{
    if (fileName.isEmpty() || fileName != recordingFile_)
        return;
    c_.recorded->appendPlainText(fileName);
    recordingFile_.clear();
}

void RecordingSession::captureFailed(const QString& fileName)
{
    if ((state_ != State::Recording && state_ != State::Paused) || fileName != recordingFile_)
        return;
    setState(State::Failed);
    c_.clock->stop();
    c_.setCaption(captionFor(fileName, QStringLiteral("  Record Error")));
    if (QFileInfo(fileName).isFile()) // not when the file itself was taken away
        listCompleted(fileName);
    recordingFile_.clear();
}

void RecordingSession::record()
{
    submit([this] { startRecording(); });
    monitorAfterwards(); // when Record failed
}

void RecordingSession::startRecording()
{
    struct Attempt {
        Numbering numbers;
        const QualityPreset* preset;
        std::optional<Rollover> rollover;
        QString completed; // the recording this one ends
        QString file;
        bool created = false;
    };
    auto a = std::make_shared<Attempt>(Attempt{numbering(), checkedPreset(c_), {}, {}, {}});
    // No file it made without sound stays behind.
    auto cleanUp = [a](TMediaPlayer& device) {
        device.Close();
        if (a->created)
            removeIfHeaderOnly(a->file);
    };
    // First the recording in progress is completed, which may take the disk a while...
    onDevice(
        DiskLimit,
        [a](TMediaPlayer& device) {
            a->rollover = rollOver(device, a->numbers);
            if (device.isRecording())
                a->completed = device.fileName();
            device.Close();
            device.StopMonitoring(); // the recording's capture feeds the meter
        },
        [this, a, cleanUp](const Outcome& outcome) {
            if (!outcome.answered) {
                recordFailed(cleanUp);
                return;
            }
            applyRollover(a->rollover, a->numbers);
            listCompleted(a->completed);
            // ...then the new one starts, which only the sound server may hold up.
            onDevice(
                ServerLimit,
                [a](TMediaPlayer& device) {
                    if (!a->preset)
                        throw EFileError("no quality is chosen");
                    createNextFile(a->numbers.base, a->numbers.counter, a->preset->channels,
                                   a->preset->bitsPerSample, a->preset->sampleRate, a->file);
                    a->created = true;
                    device.setDeviceType(TMPDeviceTypes::dtAutoSelect);
                    device.setFileName(a->file);
                    device.Open();
                    device.StartRecording();
                },
                [this, a, cleanUp](const Outcome& outcome) {
                    if (outcome.answered) {
                        applyRollover(std::nullopt, a->numbers);
                        if (!a->file.isEmpty())
                            c_.currentFile->setText(a->file);
                    }
                    if (!outcome.succeeded()) {
                        recordFailed(cleanUp);
                        return;
                    }
                    recordingFile_ = a->file;
                    setState(State::Recording);
                    c_.record->setEnabled(false);
                    c_.stop->setEnabled(true);
                    setTag(c_.clock, 0);
                    c_.clock->start();
                    c_.pause->setEnabled(true);
                    commandEnded();
                });
        });
}

// Record failed: nothing stays open (cleanUp, queued behind the attempt, runs whenever that
// ends, in time or not) and the error box is shown.
void RecordingSession::recordFailed(std::function<void(TMediaPlayer&)> cleanUp)
{
    onDevice(DiskLimit, std::move(cleanUp), [](const Outcome&) {});
    endRecording();
    c_.record->setEnabled(true);
    c_.stop->setEnabled(false);
    reporting_ = true;
    QMessageBox::critical(c_.dialogParent, QStringLiteral("Error"),
                          QStringLiteral("Init device Error, please rerun this program！"));
    reporting_ = false;
    commandEnded();
}

void RecordingSession::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void RecordingSession::setMonitoring(bool on)
{
    monitoring_ = on;
    submit([this] { applyMonitoring(false); });
}

void RecordingSession::qualityChanged()
{
    if (monitoring_)
        submit([this] { applyMonitoring(true); });
}

// Queued behind a command that may end a recording: the meter listens again once it has.
void RecordingSession::monitorAfterwards()
{
    if (monitoring_)
        submit([this] { applyMonitoring(false); });
}

// Opens the input for the level meter in the checked quality, or closes it; only while
// nothing records, whose capture feeds the meter itself.
void RecordingSession::applyMonitoring(bool reopen)
{
    if (state_ == State::Recording || state_ == State::Paused) {
        commandEnded();
        return;
    }
    std::optional<WavLayout> format;
    if (const QualityPreset* preset = checkedPreset(c_); preset && monitoring_) {
        WavLayout layout;
        layout.formatTag = 1;
        layout.channels = preset->channels;
        layout.sampleRate = preset->sampleRate;
        layout.bitsPerSample = preset->bitsPerSample;
        layout.blockAlign = quint16(preset->channels * preset->bitsPerSample / 8);
        format = layout;
    }
    onDevice(
        ServerLimit,
        [format, reopen](TMediaPlayer& device) {
            if (!format || reopen)
                device.StopMonitoring();
            if (format)
                device.StartMonitoring(*format);
        },
        [this](const Outcome&) { commandEnded(); });
}

void RecordingSession::endRecording()
{
    if (state_ == State::Idle)
        return;
    setState(State::Idle);
    recordingFile_.clear();
    c_.clock->stop();
    c_.pause->setEnabled(false);
}

void RecordingSession::pause()
{
    submit([this] { pauseOrResume(); });
}

void RecordingSession::pauseOrResume()
{
    auto numbers = std::make_shared<Numbering>(numbering());
    auto rollover = std::make_shared<std::optional<Rollover>>();
    if (state_ == State::Recording) {
        setState(State::Paused);
        c_.clock->stop();
        c_.elapsed->setText(QStringLiteral("Paused"));
        onDevice(
            DiskLimit,
            [numbers, rollover](TMediaPlayer& device) {
                *rollover = rollOver(device, *numbers);
                device.Pause();
                device.Save(); // the file holds what was recorded so far
            },
            [this, numbers, rollover](const Outcome& outcome) {
                if (outcome.answered)
                    applyRollover(*rollover, *numbers);
                commandEnded();
            });
    } else if (state_ == State::Paused) {
        setState(State::Recording);
        c_.clock->start();
        onDevice(
            ServerLimit,
            [numbers, rollover](TMediaPlayer& device) {
                *rollover = rollOver(device, *numbers);
                device.StartRecording();
                device.Resume();
            },
            [this, numbers, rollover](const Outcome& outcome) {
                if (outcome.answered)
                    applyRollover(*rollover, *numbers);
                c_.elapsed->setText(QString::number(tag(c_.clock)));
                commandEnded();
            });
    } else {
        commandEnded(); // nothing records: no file changes and the clock stays as it is
    }
}

void RecordingSession::stop()
{
    submit([this] { stopRecording([this] { commandEnded(); }); });
    monitorAfterwards();
}

void RecordingSession::stopRecording(std::function<void()> after)
{
    struct Stopping {
        Numbering numbers;
        std::optional<Rollover> rollover;
        QString file; // the file the device has open
    };
    auto s = std::make_shared<Stopping>(Stopping{numbering(), {}, {}});
    onDevice(
        ServerLimit,
        [s](TMediaPlayer& device) {
            s->rollover = rollOver(device, s->numbers);
            if (device.isOpen())
                s->file = device.fileName();
            device.Stop();
        },
        [this, s, after](const Outcome& outcome) {
            if (outcome.answered)
                applyRollover(s->rollover, s->numbers);
            const QString file =
                outcome.answered && !s->file.isEmpty() ? s->file : c_.currentFile->text();
            if (!outcome.succeeded()) {
                c_.setCaption(captionFor(file, QStringLiteral("  Saved Error")));
                c_.record->setEnabled(true);
                c_.stop->setEnabled(false);
                after();
                return;
            }
            c_.clock->stop();
            c_.pause->setEnabled(false);
            c_.setCaption(captionFor(file, QStringLiteral("  Saving...!")));
            onDevice(
                DiskLimit,
                [](TMediaPlayer& device) {
                    device.Save();
                    device.Close();
                },
                [this, file, after](const Outcome& outcome) {
                    if (outcome.succeeded()) {
                        c_.setCaption(captionFor(file, QStringLiteral("  Saved!")));
                        c_.recorded->appendPlainText(file);
                    } else {
                        c_.setCaption(captionFor(file, QStringLiteral("  Saved Error")));
                    }
                    endRecording();
                    c_.record->setEnabled(true);
                    c_.stop->setEnabled(false);
                    after();
                });
        });
}

void RecordingSession::play()
{
    submit([this] {
        if (state_ == State::Idle)
            togglePlayback();
        else // a recording ends as Stop ends it, then the file plays
            stopRecording([this] { togglePlayback(); });
    });
    monitorAfterwards();
}

void RecordingSession::togglePlayback()
{
    TsuiImagePanel& indicator = *c_.playing;
    indicator.setTransparent(!indicator.transparent());
    if (indicator.transparent()) {
        onDevice(
            DiskLimit, [](TMediaPlayer& device) { device.Close(); },
            [this](const Outcome&) { commandEnded(); });
        return;
    }
    const QString file = c_.currentFile->text();
    onDevice(
        ServerLimit,
        [file](TMediaPlayer& device) {
            device.setFileName(file);
            device.setDeviceType(TMPDeviceTypes::dtAutoSelect);
            device.Open();
            device.Play();
        },
        [this](const Outcome& outcome) {
            if (!outcome.succeeded())
                c_.playing->setTransparent(!c_.playing->transparent());
            commandEnded();
        });
}

void RecordingSession::tick()
{
    setTag(c_.clock, tag(c_.clock) + 1);
    c_.elapsed->setText(QString::number(tag(c_.clock)));
}
