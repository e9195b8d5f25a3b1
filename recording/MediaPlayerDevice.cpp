/*
 * Adapts TMediaPlayer to RecordingDevice. Most methods forward one call, the constructor relays
 * the player's four recording signals as the device's own, and formats and gates are translated
 * into the player's terms. Voice activation and silence stop are kept in fields, and makeGates
 * rebuilds the player's capture gate from both whenever either changes. Voice activation takes
 * precedence over silence stop.
 */
#include "recording/MediaPlayerDevice.h"

#include "platform/sound/MediaPlayer.h"
#include "recording/voice/SilenceGate.h"
#include "recording/voice/VoiceGate.h"

MediaPlayerDevice::MediaPlayerDevice(TMediaPlayer& player, QObject* parent)
    : RecordingDevice(parent), player_(player)
{
    // The player reports on its own thread or, from Close, on the calling one; either way
    // the reports reach this object's thread as its own.
    connect(&player_, &TMediaPlayer::recordingFailed, this, &RecordingDevice::recordingFailed);
    connect(&player_, &TMediaPlayer::recordingFileFull, this, &RecordingDevice::recordingFileFull);
    connect(&player_, &TMediaPlayer::recordingDropout, this, &RecordingDevice::recordingDropout);
    connect(&player_, &TMediaPlayer::recordingLimitReached, this,
            &RecordingDevice::recordingLimitReached);
}

void MediaPlayerDevice::open(const QString& fileName)
{
    player_.setDeviceType(TMPDeviceTypes::dtAutoSelect);
    player_.setFileName(fileName);
    player_.Open();
}

void MediaPlayerDevice::setRecordSource(const RecordSource& source)
{
    player_.setRecordSource(source);
}
void MediaPlayerDevice::startRecording()
{
    player_.StartRecording();
}
void MediaPlayerDevice::pause()
{
    player_.Pause();
}
void MediaPlayerDevice::resume()
{
    player_.Resume();
}
void MediaPlayerDevice::stop()
{
    player_.Stop();
}
void MediaPlayerDevice::save()
{
    player_.Save();
}
void MediaPlayerDevice::close()
{
    player_.Close();
}
void MediaPlayerDevice::play()
{
    player_.Play();
}

namespace
{
// Builds a PCM layout from the preset. dataOffset and dataSize stay 0.
WavLayout layoutOf(const QualityPreset& quality)
{
    WavLayout format;
    format.formatTag = 1; // PCM
    format.channels = quality.channels;
    format.sampleRate = quality.sampleRate;
    format.bitsPerSample = quality.bitsPerSample;
    // The product is taken in int before narrowing. Stereo 16-bit gives 2 * 16 / 8 = 4.
    format.blockAlign = quint16(quality.channels * quality.bitsPerSample / 8);
    return format;
}
} // namespace

void MediaPlayerDevice::setRecordFormat(const RecordFormat& format, const QualityPreset& quality)
{
    // When recordEncoding gives no settings, the player is not called at all.
    if (const std::optional<EncodeSettings> settings = recordEncoding(format, quality))
        player_.setRecordEncoding(layoutOf(quality), *settings);
}

void MediaPlayerDevice::startMonitoring(const QualityPreset& quality)
{
    player_.StartMonitoring(layoutOf(quality));
}

void MediaPlayerDevice::stopMonitoring()
{
    player_.StopMonitoring();
}

bool MediaPlayerDevice::isOpen() const
{
    return player_.isOpen();
}
bool MediaPlayerDevice::isRecording() const
{
    return player_.isRecording();
}
QString MediaPlayerDevice::fileName() const
{
    return player_.fileName();
}

std::optional<RecordingDevice::FullRecording> MediaPlayerDevice::fullRecording() const
{
    const std::optional<TMediaPlayer::FullRecording> full = player_.fullRecording();
    if (!full)
        return std::nullopt;
    // The player's full recording is copied into the device's own type, field by field.
    return FullRecording{full->completedFile, full->format};
}

void MediaPlayerDevice::continueRecording(const QString& fileName)
{
    player_.continueRecording(fileName);
}

void MediaPlayerDevice::setSplitDataLimit(quint32 bytes)
{
    player_.setSplitDataLimit(bytes);
}

void MediaPlayerDevice::setFrameLimit(qint64 frames)
{
    player_.setRecordingFrameLimit(frames);
}

void MediaPlayerDevice::splitRecording()
{
    player_.SplitRecording();
}

void MediaPlayerDevice::setVoiceActivation(const VoiceRule& rule)
{
    // Each setter stores its value and rebuilds, so the gate always reflects both settings.
    voice_ = rule;
    makeGates();
}

void MediaPlayerDevice::setSilenceStop(int seconds)
{
    silenceStop_ = seconds;
    makeGates();
}

void MediaPlayerDevice::makeGates()
{
    // Voice activation overrides silence stop. With neither on, an empty factory is given.
    if (voice_.on) {
        // The factory is called with a WavLayout, so a gate is built for the format the player
        // supplies. The rule is captured by copy and changes only when makeGates runs again.
        player_.setCaptureGate(
            [rule = voice_](const WavLayout& format) -> std::shared_ptr<CaptureGate> {
                const VoiceDetector::Settings settings{
                    int(format.sampleRate), format.channels, format.bitsPerSample,
                    -double(rule.startLevel), double(rule.stopSeconds)};
                // The pre-roll is counted in frames, in qint64. Two seconds at 44100 Hz gives
                // 88200.
                return std::make_shared<VoiceGate>(
                    settings, qint64(rule.preRollSeconds) * format.sampleRate);
            },
            voice_.eachFile);
    } else if (silenceStop_ > 0) {
        player_.setCaptureGate(
            [seconds = silenceStop_](const WavLayout& format) -> std::shared_ptr<CaptureGate> {
                // SilenceGate gets settings without a level or stop time, plus the seconds of
                // silence.
                return std::make_shared<SilenceGate>(
                    VoiceDetector::Settings{int(format.sampleRate), format.channels,
                                            format.bitsPerSample},
                    seconds);
            },
            false);
    } else {
        player_.setCaptureGate({}, false);
    }
}
