#pragma once

#include "recording/RecordingRules.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;
class QSpinBox;

// 选项 ▸ 声控录音...: whether Record listens and records only while there is sound, from what
// level, how long a quiet ends it, how much before the sound each file begins, and whether
// each burst gets a file of its own.
class VoiceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VoiceDialog(const VoiceRule& rule, QWidget* parent = nullptr);
    VoiceRule rule() const;

    QCheckBox* on = nullptr;            // "VoiceActivated"
    QSpinBox* startLevel = nullptr;     // "VoiceStartLevel", dBFS (-96 to -1)
    QSpinBox* stopSeconds = nullptr;    // "VoiceStopSeconds"
    QSpinBox* preRollSeconds = nullptr; // "PreRollSeconds"
    QRadioButton* eachFile = nullptr;   // "VoiceEachFile"
    QRadioButton* oneFile = nullptr;    // "VoiceOneFile"
};
