#pragma once

#include "platform/encoding/EncodeSettings.h"

#include <QString>

#include <cstdint>
#include <memory>

// The encoder writing one output file through an open file descriptor, fed interleaved
// 32-bit samples block by block.
class EncodedOutput
{
public:
    virtual ~EncodedOutput() = default;
    [[nodiscard]] virtual bool write(const int32_t* samples, int64_t frames, QString* error) = 0;
    // Flushes what the encoder holds and completes the file.
    [[nodiscard]] virtual bool finish(QString* error) = 0;
};

struct SourceShape {
    int rate;
    int channels;
    int sampleFormat; // libsndfile's SF_FORMAT_SUBMASK part: FLAC keeps 8 and 16 bits as they are
};

// MP3 through libsndfile (LAME), FLAC through libFLAC, Ogg Vorbis through libvorbis, Opus
// through libopusenc, which resamples to 48 kHz itself. Null with *error when the encoder refuses
// the source's shape or the settings.
std::unique_ptr<EncodedOutput> openEncodedOutput(int fd, const EncodeSettings& settings,
                                                 const SourceShape& source, QString* error);

// The compression level libsndfile is given (0..1) for an MP3 bitrate at a sample rate: it
// maps the level linearly onto the bitrates of the MPEG version the rate belongs to.
double mp3CompressionLevel(int kbps, int rate);
