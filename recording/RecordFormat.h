#pragma once

#include "platform/encoding/EncodeSettings.h"
#include "recording/QualityPreset.h"

#include <QString>
#include <QStringList>

#include <optional>

// The format Record writes: PCM WAV (no encoder) or one of the encoders' formats.
struct RecordFormat {
    std::optional<TargetFormat> encoded; // empty: WAV
    bool operator==(const RecordFormat&) const = default;
};

// Every format, in the order the menu offers them: WAV, FLAC, Opus, MP3, Ogg Vorbis.
QList<RecordFormat> recordFormats();

// The stored value: "" for WAV, else the encoder's key ("flac", "opus", "mp3", "ogg").
QString recordFormatSetting(RecordFormat format);
// Reads the stored value; anything but the five values reads as WAV.
RecordFormat recordFormatFromSetting(const QString& value);

// ".wav", ".flac", ".opus", ".mp3", ".ogg".
QString recordFormatExtension(RecordFormat format);
// The extensions of every format, so numbering finds a number taken in any of them.
QStringList recordFormatExtensions();

// What the encoder is set to for a quality (bitrate, compression level or Vorbis quality);
// nothing for WAV.
std::optional<EncodeSettings> recordEncoding(RecordFormat format, const QualityPreset& quality);
