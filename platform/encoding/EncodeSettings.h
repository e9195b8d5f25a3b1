#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a file is converted to: the format and its one quality number.
enum class TargetFormat { Mp3, Flac, Ogg, Opus };

struct QualityRange {
    int minimum;
    int maximum;
    int preset; // what is used when nothing is asked for
};

struct EncodeSettings {
    TargetFormat format = TargetFormat::Mp3;
    // MP3 and Opus: bitrate in kbit/s; FLAC: compression level 0-8; Ogg Vorbis: quality 0-10.
    int quality = 192;
    // MP3 only: variable bitrate, quality 0 (best) to 9 instead of a bitrate ("V2").
    bool variableBitrate = false;
    // A recording's: the encoder holds back as little as it can, so a killed recording loses
    // little (Opus: no decision delay, pages at most 50 ms behind).
    bool lowDelay = false;
};

// The formats in the order the window offers them.
QList<TargetFormat> allFormats();
// "mp3", "flac", "ogg", "opus": the command line's names.
QString formatKey(TargetFormat format);
std::optional<TargetFormat> formatFromKey(const QString& key);
// "MP3", "FLAC", "Ogg Vorbis", "Opus".
QString formatTitle(TargetFormat format);
// ".mp3", ".flac", ".ogg", ".opus".
QString formatExtension(TargetFormat format);

QualityRange qualityRange(TargetFormat format, bool variableBitrate = false);
EncodeSettings defaultSettings(TargetFormat format);

// Reads --quality for a format: a number in the format's range, or for MP3 also "V0".."V9".
// On failure, nothing and *error says why.
std::optional<EncodeSettings> settingsFor(TargetFormat format, const QString& quality,
                                          QString* error);
