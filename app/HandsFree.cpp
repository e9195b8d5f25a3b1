/*
 * Ties the main window to recording without a hand on the keys. TimedRecording does the arming and
 * timing; this class forwards its armed state, turns remote --at/--for options into a TimerPlan,
 * and lends it the clock label for its text. The split and voice rules go through one path: read
 * from storage at construction, and after a dialog is accepted, stored first and then handed to
 * the session. A notice tells of a timed start delayed by sleep.
 */
#include "app/HandsFree.h"

#include "platform/desktop/DesktopNotifier.h"
#include "platform/desktop/WakeWatcher.h"
#include "recording/RecordingSession.h"
#include "recording/TimedRecording.h"
#include "settings/HandsFreeSettings.h"
#include "ui/handsfree/SplitDialog.h"
#include "ui/handsfree/TimerDialog.h"
#include "ui/handsfree/VoiceDialog.h"

#include <QLabel>

HandsFree::HandsFree(RecordingSession& session, QLabel& clock, QWidget& window)
    : session_(session), clock_(clock), window_(window),
      timed_(std::make_unique<TimedRecording>(session)), wake_(std::make_unique<WakeWatcher>()),
      notifier_(std::make_unique<DesktopNotifier>())
{
    // Rules stored on an earlier run apply from the first recording.
    session_.setSplitRule(storedSplitRule());
    session_.setVoiceRule(storedVoiceRule());
    connect(timed_.get(), &TimedRecording::labelChanged, this, &HandsFree::showLabel);
    connect(timed_.get(), &TimedRecording::armedChanged, this, &HandsFree::armedChanged);
    connect(timed_.get(), &TimedRecording::startedLate, this, [this](const QDateTime& planned) {
        notifier_->show({tr("定时录音晚开始了"),
                         tr("计划在 %1 开始的录音因电脑休眠而未能按时开始，已在醒来后立即开始。")
                             .arg(planned.toString(QStringLiteral("HH:mm:ss"))),
                         {},
                         {}});
    });
    // Waking up and a change of the system clock are looked at once, not only at the next tick.
    connect(wake_.get(), &WakeWatcher::woke, timed_.get(), &TimedRecording::check);
}

HandsFree::~HandsFree() = default;

bool HandsFree::armed() const
{
    return timed_->armed();
}

void HandsFree::showLabel(const QString& text)
{
    // Only the first label saves the clock's text, so a run of labels cannot overwrite the saved
    // time with a label.
    if (!text.isEmpty()) {
        if (!labelShown_)
            clockBefore_ = clock_.text();
        labelShown_ = true;
        clock_.setText(text);
    } else if (labelShown_) {
        labelShown_ = false;
        // The saved text comes back only if the clock still shows a timer label; anything written
        // to it since stays.
        if (clock_.text().startsWith(tr("定时")))
            clock_.setText(clockBefore_);
    }
}

void HandsFree::openTimerDialog()
{
    TimerDialog dialog(&window_);
    // A cancelled dialog leaves the timer as it was.
    if (dialog.exec() == QDialog::Accepted)
        timed_->arm(dialog.plan());
}

void HandsFree::openSplitDialog()
{
    SplitDialog dialog(storedSplitRule(), &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SplitRule rule = dialog.rule();
    // Stored before the session sees it: if storing throws, the session keeps the old rule.
    storeSplitRule(rule);
    session_.setSplitRule(rule);
}

void HandsFree::openVoiceDialog()
{
    VoiceDialog dialog(storedVoiceRule(), &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const VoiceRule rule = dialog.rule();
    storeVoiceRule(rule);
    session_.setVoiceRule(rule);
}

void HandsFree::recordTimed(const TimedOptions& options)
{
    TimerPlan plan;
    // Without --at the plan keeps TimerPlan's own default start.
    if (options.at) {
        plan.start = TimerPlan::Start::AtTime;
        plan.startAt = *options.at;
    }
    // No --for gives 0; --for 90 gives a plan stopping after 90 seconds.
    plan.stopAfterSeconds = options.forSeconds.value_or(0);
    timed_->arm(plan);
}

void HandsFree::disarm()
{
    timed_->disarm();
}
