/*
 * Maps the record formats to stored settings, file extensions and encoder settings. recordFormats
 * lists WAV first, then each row of the qualities table in order. The setting and extension
 * lookups are both derived from that list. recordEncoding picks a row's number by the quality's
 * position in QualityPresets.
 */
#include "recording/RecordFormat.h"

#include <algorithm>
#include <array>

namespace
{

// The encoder's number for each quality, in the order of QualityPresets (high, middle, low):
// Opus and MP3 in kbit/s (MP3 at a constant bitrate), Vorbis quality in tenths, FLAC's
// compression level.
struct FormatQualities {
    TargetFormat format;
    std::array<int, QualityPresets.size()> quality;
};

constexpr FormatQualities qualities[] = {
    {TargetFormat::Flac, {5, 5, 5}},
    {TargetFormat::Opus, {128, 48, 24}},
    {TargetFormat::Mp3, {192, 64, 32}},
    {TargetFormat::Ogg, {6, 3, 1}},
};

} // namespace

QList<RecordFormat> recordFormats()
{
    QList<RecordFormat> list{RecordFormat{}};
    for (const FormatQualities& q : qualities)
        list << RecordFormat{q.format};
    return list;
}

QString recordFormatSetting(RecordFormat format)
{
    return format.encoded ? formatKey(*format.encoded) : QString();
}

// A value that matches no listed format's setting returns the default RecordFormat, which is WAV.
RecordFormat recordFormatFromSetting(const QString& value)
{
    for (const RecordFormat& format : recordFormats())
        if (recordFormatSetting(format) == value)
            return format;
    return {};
}

QString recordFormatExtension(RecordFormat format)
{
    return format.encoded ? formatExtension(*format.encoded) : QStringLiteral(".wav");
}

QStringList recordFormatExtensions()
{
    QStringList list;
    for (const RecordFormat& format : recordFormats())
        list << recordFormatExtension(format);
    return list;
}

std::optional<EncodeSettings> recordEncoding(RecordFormat format, const QualityPreset& quality)
{
    if (!format.encoded)
        return std::nullopt;
    const auto preset =
        std::find_if(QualityPresets.begin(), QualityPresets.end(),
                     [&](const QualityPreset& p) { return p.code == quality.code; });
    // The quality's position in QualityPresets, found by code: middle quality gives 1, so Opus
    // gets 48. A code that is not found gives 3, which the min below clamps to 2, the low column.
    const auto index = size_t(std::max<std::ptrdiff_t>(0, preset - QualityPresets.begin()));
    for (const FormatQualities& q : qualities)
        if (q.format == *format.encoded)
            return EncodeSettings{q.format, q.quality[std::min(index, q.quality.size() - 1)],
                                  false};
    return std::nullopt;
}
