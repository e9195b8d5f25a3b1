#pragma once

#include <QString>
#include <QTime>

#include <optional>

// What a timed recording is to do: when it starts and what ends it (any condition set ends
// it; none set: it records until Stop).
struct TimerPlan {
    enum class Start { Now, AtTime, AfterDelay };
    Start start = Start::Now;
    QTime startAt;                // Start::AtTime: the next time the clock shows it
    qint64 startDelaySeconds = 0; // Start::AfterDelay

    qint64 stopAfterSeconds = 0; // of sound recorded, counted in frames; 0: off
    std::optional<QTime> stopAt; // the next time the clock shows it after the start
    qint64 stopAtBytes = 0;      // the file never grows past it; 0: off
    int stopAfterSilenceSeconds = 0;

    bool stops() const
    {
        return stopAfterSeconds > 0 || stopAt || stopAtBytes > 0 || stopAfterSilenceSeconds > 0;
    }
};

// A duration as given on the command line: "90" or "90s" (seconds), "45m", "1h30m", "2h",
// "1h30m15s"; positive, at most a week. Empty when it is none.
[[nodiscard]] std::optional<qint64> parseDuration(const QString& text);
// A wall-clock time "HH:MM" or "HH:MM:SS" (24 hours). Empty when it is none.
[[nodiscard]] std::optional<QTime> parseClockTime(const QString& text);
