#pragma once

#include "recording/FileError.h"
#include "recording/FileTaken.h"
#include "recording/QualityPreset.h"

#include <QString>
#include <QtGlobal>

#include <array>

inline constexpr int WavHeaderSize = 44;

// The 44 bytes of a PCM WAV header describing a sound of no samples.
std::array<char, WavHeaderSize> wavHeader(quint16 channels, quint16 bitsPerSample,
                                          qint32 sampleRate);

// Creates fileName as a new file and writes the empty-sound header into it as one block. It
// never opens what is already there: an existing file, directory or symbolic link at the name
// throws EFileTaken and is left as it is. Throws EFileError when the file cannot be created or
// written; a file it created and could not write is removed again.
void createwav(quint16 channels, quint16 bitsPerSample, qint32 sampleRate, const QString& fileName);

// Creates fileName as a new empty file, as createwav does: the file an encoder records into.
void createEmptyFile(const QString& fileName);

// Writes the header of the given preset.
void createwav(const QualityPreset& preset, const QString& fileName);

// Writes the header of each checked quality, tested High, Mid, Low in that order; the
// buttons are one group, so exactly one header is written. Throws as createwav.
void writeCheckedPresetHeader(bool high, bool mid, bool low, const QString& fileName);
