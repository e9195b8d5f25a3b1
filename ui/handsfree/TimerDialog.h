#pragma once

#include "recording/timer/TimerPlan.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

// 选项 ▸ 定时录音...: when the recording starts (now, at a clock time, after a delay) and what
// ends it (any condition checked; none: Stop ends it).
class TimerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TimerDialog(QWidget* parent = nullptr);
    TimerPlan plan() const;

    QRadioButton* startNow = nullptr;   // "TimerStartNow"
    QRadioButton* startAt = nullptr;    // "TimerStartAt"
    QTimeEdit* startTime = nullptr;     // "TimerStartTime"
    QRadioButton* startAfter = nullptr; // "TimerStartAfter"
    QSpinBox* startDelay = nullptr;     // "TimerStartDelay", minutes
    QCheckBox* stopAfter = nullptr;     // "TimerStopAfter"
    QTimeEdit* stopDuration = nullptr;  // "TimerStopDuration", h:mm:ss
    QCheckBox* stopAt = nullptr;        // "TimerStopAt"
    QTimeEdit* stopTime = nullptr;      // "TimerStopTime"
    QCheckBox* stopAtSize = nullptr;    // "TimerStopAtSize"
    QSpinBox* stopSize = nullptr;       // "TimerStopSize", MB
    QCheckBox* stopOnSilence = nullptr; // "TimerStopOnSilence"
    QSpinBox* silenceSeconds = nullptr; // "TimerSilenceSeconds"
};
