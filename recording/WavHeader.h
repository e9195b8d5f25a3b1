#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <stdexcept>

// The three recording qualities offered in the window, and the number each is stored under.
struct QualityPreset {
    int code;
    quint16 channels;
    quint16 bitsPerSample;
    quint32 sampleRate;
};

inline constexpr QualityPreset HighQuality{1, 2, 16, 44100};
inline constexpr QualityPreset MidQuality{2, 1, 16, 22050};
inline constexpr QualityPreset LowQuality{3, 1, 8, 11025};

inline constexpr int WavHeaderSize = 44;

// A file could not be created or written; the message carries the system's reason.
class EFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The name to create is taken already (by a file, a folder or a link, dangling or not).
class EFileTaken : public EFileError
{
public:
    using EFileError::EFileError;
};

// The 44 bytes of a PCM WAV header describing a sound of no samples.
std::array<char, WavHeaderSize> wavHeader(quint16 channels, quint16 bitsPerSample,
                                          qint32 sampleRate);

// Creates (or truncates) fileName and writes the empty-sound header into it as one block.
// Throws EFileError when the file cannot be created or written.
void createwav(quint16 channels, quint16 bitsPerSample, qint32 sampleRate, const QString& fileName);

// Writes the header of the given preset.
void createwav(const QualityPreset& preset, const QString& fileName);

// Writes the header of each checked quality, tested High, Mid, Low in that order; the
// buttons are one group, so exactly one header is written.
void writeCheckedPresetHeader(bool high, bool mid, bool low, const QString& fileName);
