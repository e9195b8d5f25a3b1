#pragma once

#include "recording/FileError.h"
#include "recording/FileTaken.h"

#include <QString>
#include <QtGlobal>

#include <array>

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

// The 44 bytes of a PCM WAV header describing a sound of no samples.
std::array<char, WavHeaderSize> wavHeader(quint16 channels, quint16 bitsPerSample,
                                          qint32 sampleRate);

// Creates fileName as a new file and writes the empty-sound header into it as one block. It
// never opens what is already there: an existing file, directory or symbolic link at the name
// throws EFileTaken and is left as it is. Throws EFileError when the file cannot be created or
// written; a file it created and could not write is removed again.
void createwav(quint16 channels, quint16 bitsPerSample, qint32 sampleRate, const QString& fileName);

// Writes the header of the given preset.
void createwav(const QualityPreset& preset, const QString& fileName);

// Writes the header of each checked quality, tested High, Mid, Low in that order; the
// buttons are one group, so exactly one header is written. Throws as createwav.
void writeCheckedPresetHeader(bool high, bool mid, bool low, const QString& fileName);
