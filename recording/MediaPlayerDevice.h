/*
 * Declares the RecordingDevice that drives a TMediaPlayer. The player is held by reference, not
 * owned, and is used by every method. The voice and silence settings are kept so that the capture
 * gate can be rebuilt from both.
 */
#pragma once

#include "recording/RecordingDevice.h"

class TMediaPlayer;

// The program's sound device, TMediaPlayer, as the device a recording session drives.
class MediaPlayerDevice final : public RecordingDevice
{
    Q_OBJECT
public:
    explicit MediaPlayerDevice(TMediaPlayer& player, QObject* parent = nullptr);

    void open(const QString& fileName) override;
    void setRecordSource(const RecordSource& source) override;
    void setRecordFormat(const RecordFormat& format, const QualityPreset& quality) override;
    void startRecording() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void save() override;
    void close() override;
    void play() override;
    void startMonitoring(const QualityPreset& quality) override;
    void stopMonitoring() override;

    bool isOpen() const override;
    bool isRecording() const override;
    QString fileName() const override;
    std::optional<FullRecording> fullRecording() const override;
    void continueRecording(const QString& fileName) override;
    void setSplitDataLimit(quint32 bytes) override;
    void setFrameLimit(qint64 frames) override;
    void splitRecording() override;
    void setVoiceActivation(const VoiceRule& rule) override;
    void setSilenceStop(int seconds) override;

private:
    // Combines voice_ and silenceStop_ into the player's single capture gate.
    void makeGates();

    // Not owned; the player must outlive this device.
    TMediaPlayer& player_;
    VoiceRule voice_;
    // 0 or less means no silence stop.
    int silenceStop_ = 0;
};
