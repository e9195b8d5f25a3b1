#pragma once

#include <QStringList>
#include <QTime>
#include <QVariantList>

#include <optional>

// The timer options of a remote command: sonvelle --record --for DURATION --at HH:MM[:SS].
struct TimedOptions {
    std::optional<qint64> forSeconds; // --for: the recording ends after this much sound
    std::optional<QTime> at;          // --at: it starts the next time the clock shows this
    bool any() const { return forSeconds || at; }
};

// As the parameter of the action on the session bus ("for=90", "at=14:30:00"), and back:
// empty when a value is malformed (nothing is then run).
[[nodiscard]] QVariantList timedParameter(const TimedOptions& options);
[[nodiscard]] std::optional<TimedOptions> timedOptionsFrom(const QVariantList& parameter);
