#pragma once

#include <QString>

#include <cstdint>
#include <memory>

typedef struct sf_private_tag SNDFILE;

// A sound file opened for conversion, read in blocks of interleaved 32-bit samples (any
// source resolution scaled to the full range, so 8 and 16 bits convert without loss).
class SoundInput
{
public:
    // Opens path; on failure returns null and *error says why (missing, unreadable, not
    // sound, cut short).
    static std::unique_ptr<SoundInput> open(const QString& path, QString* error);
    ~SoundInput();
    SoundInput(const SoundInput&) = delete;
    SoundInput& operator=(const SoundInput&) = delete;

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    int64_t frames() const { return frames_; }
    // The source's sample format (libsndfile's SF_FORMAT_SUBMASK part).
    int sampleFormat() const { return sampleFormat_; }

    // Reads up to `frames` frames into samples (frames * channels); the number read,
    // 0 at the end, -1 on a read error (with *error set).
    [[nodiscard]] int64_t read(int32_t* samples, int64_t frames, QString* error);

private:
    SoundInput(SNDFILE* file, int rate, int channels, int64_t frames, int sampleFormat);

    SNDFILE* file_;
    int rate_;
    int channels_;
    int64_t frames_;
    int sampleFormat_;
};

// For a RIFF WAVE file: how many bytes of sound its header declares beyond the end of the
// file (0 when all is there or the file is no WAV).
int64_t wavBytesMissing(const QString& path);
