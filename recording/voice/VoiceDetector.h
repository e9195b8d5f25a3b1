#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <vector>

// Tells where sound begins and ends in PCM (8-bit unsigned or 16-bit signed, interleaved), by
// the energy of each 10 ms block across its channels: a block at or above the start level
// starts it; it ends once every block has stayed under the stop level, 6 dB lower, for the
// given time. Frames are counted from the first one fed; a partial block waits for the rest.
class VoiceDetector
{
public:
    struct Settings {
        int sampleRate = 44100;
        int channels = 2;
        int bitsPerSample = 16;
        double startDbfs = -40.0; // a block this loud starts it
        double stopSeconds = 5.0; // this long under the stop level ends it
    };
    struct Event {
        enum class Kind { Start, Stop };
        Kind kind;
        // Start: the first frame of the block that started it. Stop: the frame after the
        // quiet that ended it (stopSeconds after the last block at or above the stop level).
        qint64 frame;
        bool operator==(const Event&) const = default;
    };

    static constexpr double HysteresisDb = 6.0;

    explicit VoiceDetector(const Settings& settings);

    // Takes the next bytes of sound; the events in them, in order.
    [[nodiscard]] std::vector<Event> feed(const char* data, qsizetype bytes);
    bool sounding() const { return sounding_; }
    qint64 framesSeen() const { return blocksDone_ * blockFrames_; }
    int blockFrames() const { return blockFrames_; }
    // The level of the last whole block, dBFS (-inf for digital silence).
    double lastLevel() const { return lastLevel_; }
    // Frames of the whole blocks since the last one at or above the stop level (all of them
    // when there was none).
    qint64 quietFrames() const { return quietRun_ * blockFrames_; }

private:
    double blockLevel(const char* block) const;
    void onBlock(double level, std::vector<Event>& events);

    Settings settings_;
    int blockFrames_;
    int frameBytes_;
    double startPower_;
    double stopPower_;
    qint64 quietBlocksToStop_;
    QByteArray partial_;
    qint64 blocksDone_ = 0;
    qint64 quietBlocks_ = 0;
    qint64 quietRun_ = 0;
    bool sounding_ = false;
    double lastLevel_ = -1000.0;
};
