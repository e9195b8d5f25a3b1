#include "recording/RecordingSession.h"
#include "platform/MediaPlayer.h"
#include "platform/Tag.h"
#include "recording/NextFreeName.h"
#include "recording/WavHeader.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

namespace
{
const QString CaptionPrefix = QStringLiteral("Sonvelle--");
}

RecordingSession::RecordingSession(RecordingControls controls, TMediaPlayer& device)
    : c_(std::move(controls)), device_(device)
{
    fileFull_ =
        QObject::connect(&device_, &TMediaPlayer::recordingFileFull, [this] { goOnInNextFile(); });
}

RecordingSession::~RecordingSession()
{
    QObject::disconnect(fileFull_);
}

QString RecordingSession::nextFreeName()
{
    int counter = tag(c_.base);
    const QString name = nextFreeOutputName(
        c_.base->text(), counter, [](const QString& path) { return QFileInfo::exists(path); });
    setTag(c_.base, counter);
    return name;
}

// Also run before each command, so that none of them finds the sound still waiting in memory.
void RecordingSession::goOnInNextFile()
{
    const std::optional<TMediaPlayer::FullRecording> full = device_.fullRecording();
    if (!full)
        return;
    c_.recorded->appendPlainText(full->completedFile);
    c_.currentFile->setText(nextFreeName());
    const QString next = c_.currentFile->text();
    const WavLayout& format = full->format; // the recording's, whatever quality is checked now
    try {
        createwav(format.channels, format.bitsPerSample, qint32(format.sampleRate), next);
    } catch (const EFileError&) {
        // Left to the device, which finds no WAV there and ends the capture.
    }
    try {
        device_.continueRecording(next);
    } catch (const EMCIDeviceError&) {
        // Capture has ended after the full file; the next Stop reports it.
    }
}

void RecordingSession::record()
{
    goOnInNextFile();
    c_.currentFile->setText(nextFreeName());
    try {
        startRecording();
    } catch (const std::exception&) {
        c_.record->setEnabled(true);
        c_.stop->setEnabled(false);
        QMessageBox::critical(c_.dialogParent, QStringLiteral("Error"),
                              QStringLiteral("Init device Error, please rerun this program！"));
    }
}

void RecordingSession::startRecording()
{
    const QString file = c_.currentFile->text();
    writeCheckedPresetHeader(c_.high->isChecked(), c_.mid->isChecked(), c_.low->isChecked(), file);
    device_.setDeviceType(TMPDeviceTypes::dtAutoSelect);
    device_.setFileName(file);
    device_.Open();
    device_.StartRecording();
    c_.record->setEnabled(false);
    c_.stop->setEnabled(true);
    setTag(c_.clock, 0);
    c_.clock->start();
    c_.pause->setEnabled(true);
}

void RecordingSession::pause()
{
    goOnInNextFile();
    if (c_.clock->isActive())
        c_.clock->stop();
    else
        c_.clock->start();
    try {
        if (!c_.clock->isActive()) {
            device_.Pause();
            c_.elapsed->setText(QStringLiteral("Paused"));
            device_.Save();
        } else {
            device_.StartRecording();
            device_.Resume();
            c_.elapsed->setText(QString::number(tag(c_.clock)));
        }
    } catch (const std::exception&) {
        // A pause without an open device only toggles the clock.
    }
}

void RecordingSession::stop()
{
    goOnInNextFile();
    const QString name = currentName();
    try {
        device_.Stop();
        c_.clock->stop();
        c_.pause->setEnabled(false);
        c_.setCaption(CaptionPrefix + name + QStringLiteral("  Saving...!"));
        device_.Save();
        device_.Close();
        c_.setCaption(CaptionPrefix + name + QStringLiteral("  Saved!"));
        c_.record->setEnabled(true);
        c_.stop->setEnabled(false);
        c_.recorded->appendPlainText(c_.currentFile->text());
    } catch (const std::exception&) {
        c_.setCaption(CaptionPrefix + name + QStringLiteral("  Saved Error"));
        c_.record->setEnabled(true);
        c_.stop->setEnabled(false);
    }
}

void RecordingSession::tick()
{
    setTag(c_.clock, tag(c_.clock) + 1);
    c_.elapsed->setText(QString::number(tag(c_.clock)));
}

QString RecordingSession::currentName() const
{
    return QFileInfo(c_.currentFile->text()).fileName();
}
