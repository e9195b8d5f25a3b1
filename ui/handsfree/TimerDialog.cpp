/*
 * Builds the timer dialog: a start group of three radio buttons, two of which have a time or a
 * delay beside them, and a stop group of four check boxes, each paired with a value. The default
 * times are worked out from the clock when the dialog is made. plan() reads the controls into a
 * TimerPlan, turning minutes into seconds and megabytes into bytes.
 */
#include "ui/handsfree/TimerDialog.h"

#include "ui/handsfree/DialogParts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace
{
// Returns the same pointer after naming it, so a widget can be created and named in one
// expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

TimerDialog::TimerDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TimerDialog"));
    setWindowTitle(tr("定时录音"));
    // QTime wraps past midnight: at 23:20 this gives 00:20.
    const QTime inAnHour = QTime::currentTime().addSecs(3600);

    auto* starts = new QGroupBox(tr("开始"));
    startNow = named(new QRadioButton(tr("立即开始")), "TimerStartNow");
    startAt = named(new QRadioButton(tr("在此时刻：")), "TimerStartAt");
    // The whole hour after now, with minutes and seconds dropped: at 14:37 the start is 15:00:00.
    startTime = named(new QTimeEdit(QTime(inAnHour.hour(), 0)), "TimerStartTime");
    startTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    startAfter = named(new QRadioButton(tr("延迟：")), "TimerStartAfter");
    startDelay = namedSpinBox("TimerStartDelay", 1, 1440, 10, tr(" 分钟后"));
    // Starting at a clock time is the preset choice, so one of the three buttons is always
    // checked.
    startAt->setChecked(true);
    auto* startGrid = new QGridLayout(starts);
    startGrid->addWidget(startNow, 0, 0);
    startGrid->addWidget(startAt, 1, 0);
    startGrid->addWidget(startTime, 1, 1);
    startGrid->addWidget(startAfter, 2, 0);
    startGrid->addWidget(startDelay, 2, 1);

    auto* stops = new QGroupBox(tr("停止（任一条件满足即停止；都不选则不自动停止）"));
    stopAfter = named(new QCheckBox(tr("录音时长：")), "TimerStopAfter");
    stopDuration = named(new QTimeEdit(QTime(1, 0)), "TimerStopDuration");
    stopDuration->setDisplayFormat(QStringLiteral("H:mm:ss"));
    stopAt = named(new QCheckBox(tr("在此时刻：")), "TimerStopAt");
    // One hour later again, on the whole hour: at 14:37 the stop is 16:00:00, and at 22:37 it is
    // 00:00:00.
    stopTime = named(new QTimeEdit(QTime(inAnHour.addSecs(3600).hour(), 0)), "TimerStopTime");
    stopTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    stopAtSize = named(new QCheckBox(tr("文件大小达到：")), "TimerStopAtSize");
    stopSize = namedSpinBox("TimerStopSize", 1, 4095, 100, tr(" MB"));
    stopOnSilence = named(new QCheckBox(tr("静音持续：")), "TimerStopOnSilence");
    silenceSeconds = namedSpinBox("TimerSilenceSeconds", 1, 3600, 10, tr(" 秒"));
    auto* stopGrid = new QGridLayout(stops);
    stopGrid->addWidget(stopAfter, 0, 0);
    stopGrid->addWidget(stopDuration, 0, 1);
    stopGrid->addWidget(stopAt, 1, 0);
    stopGrid->addWidget(stopTime, 1, 1);
    stopGrid->addWidget(stopAtSize, 2, 0);
    stopGrid->addWidget(stopSize, 2, 1);
    stopGrid->addWidget(stopOnSilence, 3, 0);
    stopGrid->addWidget(silenceSeconds, 3, 1);

    QDialogButtonBox* buttons = okCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(starts);
    layout->addWidget(stops);
    layout->addWidget(buttons);
}

TimerPlan TimerDialog::plan() const
{
    TimerPlan plan;
    // The else branch covers startAfter, the only other button in the group.
    if (startNow->isChecked()) {
        plan.start = TimerPlan::Start::Now;
    } else if (startAt->isChecked()) {
        plan.start = TimerPlan::Start::AtTime;
        plan.startAt = startTime->time();
    } else {
        plan.start = TimerPlan::Start::AfterDelay;
        // The value is widened before multiplying: the largest delay, 1440 minutes, gives 86400
        // seconds.
        plan.startDelaySeconds = qint64(startDelay->value()) * 60;
    }
    if (stopAfter->isChecked())
        plan.stopAfterSeconds = QTime(0, 0).secsTo(stopDuration->time());
    if (stopAt->isChecked())
        plan.stopAt = stopTime->time();
    if (stopAtSize->isChecked())
        plan.stopAtBytes = qint64(stopSize->value()) * 1024 * 1024;
    if (stopOnSilence->isChecked())
        plan.stopAfterSilenceSeconds = silenceSeconds->value();
    // Unchecked conditions leave their fields as TimerPlan constructs them.
    return plan;
}
