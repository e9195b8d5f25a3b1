#pragma once

#include "platform/encoding/EncodeSettings.h"

#include <QMap>
#include <QWidget>

class QComboBox;
class QSpinBox;

// The target format, MP3's bitrate mode and the quality, whose range and unit follow the
// format. Each format (and MP3 mode) keeps the quality last chosen for it.
class FormatPicker : public QWidget
{
    Q_OBJECT
public:
    explicit FormatPicker(QWidget* parent = nullptr);
    void setSettings(const EncodeSettings& settings);
    EncodeSettings settings() const;

private:
    void showQualityRange();
    void rememberQuality();

    QComboBox* format_;
    QComboBox* mp3Mode_;
    QSpinBox* quality_;
    QMap<QString, int> qualities_;
};
