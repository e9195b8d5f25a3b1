#pragma once

#include "app/TimedCommand.h"

#include <QObject>

#include <memory>

class DesktopNotifier;
class QLabel;
class QWidget;
class RecordingSession;
class TimedRecording;
class WakeWatcher;

// The window's part in recording without a hand on the keys: the timer armed on the session
// (its time in the clock label while it waits, a look at the clock on waking, a notice when a
// start was missed), the rule that splits recordings, and the dialogs that set both.
class HandsFree : public QObject
{
    Q_OBJECT
public:
    HandsFree(RecordingSession& session, QLabel& clock, QWidget& window);
    ~HandsFree() override;

    void openTimerDialog();
    void openSplitDialog(); // throws ERegistryException when storing the rule fails
    void openVoiceDialog(); // the same
    // A remote Record or Toggle with --for / --at: arms the timer (which may start at once).
    void recordTimed(const TimedOptions& options);
    void disarm(); // Stop: the armed timer no longer starts anything
    bool armed() const;

signals:
    void armedChanged(bool armed);

private:
    void showLabel(const QString& text);

    RecordingSession& session_;
    QLabel& clock_;
    QWidget& window_;
    std::unique_ptr<TimedRecording> timed_;
    std::unique_ptr<WakeWatcher> wake_;
    std::unique_ptr<DesktopNotifier> notifier_;
    QString clockBefore_; // what the clock showed before the timer's label
    bool labelShown_ = false;
};
