#pragma once

#include "platform/recordings/SoundFileLength.h"

#include <QString>

// The kinds of file a recording can be, by extension: what the list calls each and how its
// length is read.
struct RecordingFormat {
    const char* extension; // lower case, without the dot
    const char* name;      // as the list shows it
    std::optional<SoundLength> (*length)(QIODevice& file);
};

inline constexpr RecordingFormat RecordingFormats[] = {
    {"wav", "WAV", wavLength},  {"flac", "FLAC", flacLength}, {"opus", "Opus", oggLength},
    {"mp3", "MP3", mpegLength}, {"ogg", "Ogg", oggLength},
};

// The format of a file name by its extension (any case), or nullptr.
const RecordingFormat* recordingFormatOf(const QString& fileName);
