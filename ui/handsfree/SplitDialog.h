#pragma once

#include "recording/RecordingRules.h"

#include <QDialog>

class QSpinBox;

// 选项 ▸ 自动分段...: a new numbered file every so many minutes and/or megabytes (0: off).
class SplitDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SplitDialog(const SplitRule& rule, QWidget* parent = nullptr);
    SplitRule rule() const;

    QSpinBox* minutes = nullptr;   // "SplitMinutes"
    QSpinBox* megabytes = nullptr; // "SplitMegabytes"
};
