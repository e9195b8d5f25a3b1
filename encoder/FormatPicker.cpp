/*
 * Keeps the format list, the MP3 mode list and the quality spin box in step with qualities_.
 * qualities_ maps a format key, with "V" appended for variable-bitrate MP3, to the last quality
 * chosen. A change of format or mode calls showQualityRange, which sets the spin box's range and
 * unit and restores the remembered value or the preset. Editing the quality calls rememberQuality,
 * which stores it under the current key. settings() reads everything back from the widgets.
 */
#include "encoder/FormatPicker.h"
#include "encoder/NamedWidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSpinBox>

namespace
{

// Fixed and variable MP3 get different keys, so each mode keeps its own quality.
QString qualityKey(TargetFormat format, bool variableBitrate)
{
    return formatKey(format) + (variableBitrate ? QStringLiteral("V") : QString());
}

struct QualityUnit {
    QString prefix;
    QString suffix;
};

// The prefix and suffix shown in the spin box for each format. Ogg leaves the switch and takes the
// return after it.
QualityUnit unitOf(TargetFormat format, bool variableBitrate)
{
    switch (format) {
    case TargetFormat::Mp3:
        return variableBitrate
                   ? QualityUnit{QStringLiteral("V"),
                                 QCoreApplication::translate("FormatPicker", "（0 最好）")}
                   : QualityUnit{{}, QStringLiteral(" kbit/s")};
    case TargetFormat::Opus:
        return {{}, QStringLiteral(" kbit/s")};
    case TargetFormat::Flac:
        return {QCoreApplication::translate("FormatPicker", "压缩级别 "), {}};
    case TargetFormat::Ogg:
        break;
    }
    return {{}, QStringLiteral(" / 10")};
}

} // namespace

FormatPicker::FormatPicker(QWidget* parent)
    : QWidget(parent), format_(named<QComboBox>("format")), mp3Mode_(named<QComboBox>("mp3Mode")),
      quality_(named<QSpinBox>("quality"))
{
    for (TargetFormat f : allFormats())
        format_->addItem(formatTitle(f), formatKey(f));
    mp3Mode_->addItems({tr("固定码率"), tr("可变码率")});
    mp3Mode_->setAccessibleName(tr("码率方式"));
    QHBoxLayout* layout = rowIn(this);
    auto* formatLabel = new QLabel(tr("格式："));
    formatLabel->setBuddy(format_); // names the list for screen readers
    layout->addWidget(formatLabel);
    layout->addWidget(format_);
    layout->addWidget(mp3Mode_);
    auto* qualityLabel = new QLabel(tr("质量："));
    qualityLabel->setBuddy(quality_);
    layout->addWidget(qualityLabel);
    layout->addWidget(quality_);
    layout->addStretch();
    connect(format_, &QComboBox::currentIndexChanged, this, &FormatPicker::showQualityRange);
    connect(mp3Mode_, &QComboBox::currentIndexChanged, this, &FormatPicker::showQualityRange);
    connect(quality_, &QSpinBox::valueChanged, this, &FormatPicker::rememberQuality);
    setSettings(defaultSettings(TargetFormat::Mp3));
}

void FormatPicker::setSettings(const EncodeSettings& settings)
{
    // The quality is stored first because showQualityRange takes the spin box value from
    // qualities_, not from settings.
    qualities_[qualityKey(settings.format, settings.variableBitrate)] = settings.quality;
    format_->setCurrentIndex(format_->findData(formatKey(settings.format)));
    // The mode index is set for every format; settings() ignores it unless the format is MP3.
    mp3Mode_->setCurrentIndex(settings.variableBitrate ? 1 : 0);
    showQualityRange();
}

EncodeSettings FormatPicker::settings() const
{
    // Starts from the format's defaults and overrides only the mode and the quality, so every
    // other field keeps its default.
    EncodeSettings settings = defaultSettings(*formatFromKey(format_->currentData().toString()));
    settings.variableBitrate =
        settings.format == TargetFormat::Mp3 && mp3Mode_->currentIndex() == 1;
    settings.quality = quality_->value();
    return settings;
}

void FormatPicker::showQualityRange()
{
    // Reads the shown format and mode through settings(). The quality it returns is the old spin
    // box value and is not used here.
    const EncodeSettings shown = settings();
    const QualityRange range = qualityRange(shown.format, shown.variableBitrate);
    const QualityUnit unit = unitOf(shown.format, shown.variableBitrate);
    mp3Mode_->setVisible(shown.format == TargetFormat::Mp3);
    // Signals are blocked while the range and value change. Otherwise, clamping to the new range
    // would call rememberQuality and overwrite the quality stored for the new format.
    const QSignalBlocker quiet(quality_);
    quality_->setRange(range.minimum, range.maximum);
    quality_->setValue(
        qualities_.value(qualityKey(shown.format, shown.variableBitrate), range.preset));
    quality_->setPrefix(unit.prefix);
    quality_->setSuffix(unit.suffix);
}

void FormatPicker::rememberQuality()
{
    const EncodeSettings s = settings();
    qualities_[qualityKey(s.format, s.variableBitrate)] = s.quality;
}
