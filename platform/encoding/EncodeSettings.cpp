/*
 * A single table gives each format its command-line key, its title and its quality range, and
 * every lookup walks that table. settingsFor starts from a format's default settings and replaces
 * the quality with the number parsed from --quality, checked against the range that applies.
 */
#include "platform/encoding/EncodeSettings.h"

#include <QCoreApplication>

namespace
{

struct FormatNames {
    TargetFormat format;
    const char* key;
    const char* title;
    QualityRange range;
};

// The table's order is the order allFormats returns; each range reads minimum, maximum, preset.
constexpr FormatNames formats[] = {
    {TargetFormat::Mp3, "mp3", "MP3", {8, 320, 192}},
    {TargetFormat::Flac, "flac", "FLAC", {0, 8, 5}},
    {TargetFormat::Ogg, "ogg", "Ogg Vorbis", {0, 10, 5}},
    {TargetFormat::Opus, "opus", "Opus", {6, 510, 96}},
};

// Used in place of MP3's bitrate range when variableBitrate is set.
constexpr QualityRange mp3Variable{0, 9, 2};

const FormatNames& namesOf(TargetFormat format)
{
    for (const FormatNames& names : formats) {
        if (names.format == format)
            return names;
    }
    // A value missing from the table gets MP3's names and range.
    return formats[0];
}

} // namespace

QList<TargetFormat> allFormats()
{
    QList<TargetFormat> list;
    for (const FormatNames& names : formats)
        list << names.format;
    return list;
}

QString formatKey(TargetFormat format)
{
    return QLatin1String(namesOf(format).key);
}

std::optional<TargetFormat> formatFromKey(const QString& key)
{
    for (const FormatNames& names : formats) {
        // The match ignores case: "FLAC" and "Flac" both give Flac.
        if (key.compare(QLatin1String(names.key), Qt::CaseInsensitive) == 0)
            return names.format;
    }
    return std::nullopt;
}

QString formatTitle(TargetFormat format)
{
    return QLatin1String(namesOf(format).title);
}

QString formatExtension(TargetFormat format)
{
    return u'.' + formatKey(format);
}

QualityRange qualityRange(TargetFormat format, bool variableBitrate)
{
    if (format == TargetFormat::Mp3 && variableBitrate)
        return mp3Variable;
    return namesOf(format).range;
}

EncodeSettings defaultSettings(TargetFormat format)
{
    return {format, qualityRange(format).preset, false};
}

std::optional<EncodeSettings> settingsFor(TargetFormat format, const QString& quality,
                                          QString* error)
{
    EncodeSettings settings = defaultSettings(format);
    QString number = quality.trimmed();
    // For MP3, "V2" sets variableBitrate and leaves "2" to be checked against 0 to 9, while "192"
    // is checked against 8 to 320. For other formats a leading V makes toInt fail.
    if (format == TargetFormat::Mp3 && number.startsWith(u'V', Qt::CaseInsensitive)) {
        settings.variableBitrate = true;
        number.remove(0, 1);
    }
    const QualityRange range = qualityRange(format, settings.variableBitrate);
    bool ok = false;
    settings.quality = number.toInt(&ok);
    if (!ok || settings.quality < range.minimum || settings.quality > range.maximum) {
        *error = QCoreApplication::translate("encoder",
                                             "%1 的质量应为 %2 到 %3 之间的整数%4，而不是“%5”")
                     .arg(formatTitle(format))
                     .arg(range.minimum)
                     .arg(range.maximum)
                     .arg(format == TargetFormat::Mp3
                              ? QCoreApplication::translate("encoder", "（或 V0 到 V9）")
                              : QString(),
                          quality);
        return std::nullopt;
    }
    return settings;
}
