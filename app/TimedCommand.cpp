/*
 * Turns the timer options of a remote command into string items for the session bus action's
 * parameter, and parses such items back. The parse rejects the whole parameter when any item is
 * unknown, repeated or malformed.
 */
#include "app/TimedCommand.h"

#include "recording/timer/TimerPlan.h"

QVariantList timedParameter(const TimedOptions& options)
{
    QVariantList parameter;
    if (options.forSeconds)
        parameter << QStringLiteral("for=%1").arg(*options.forSeconds);
    if (options.at)
        parameter << QStringLiteral("at=%1").arg(options.at->toString(QStringLiteral("HH:mm:ss")));
    return parameter;
}

std::optional<TimedOptions> timedOptionsFrom(const QVariantList& parameter)
{
    TimedOptions options;
    for (const QVariant& item : parameter) {
        const QString text = item.toString();
        // A second "for=" item fails the guard and lands in the else branch. For example,
        // {"for=90", "for=10"} gives nullopt. An empty list gives options with neither field set.
        if (text.startsWith(QLatin1String("for=")) && !options.forSeconds) {
            options.forSeconds = parseDuration(text.mid(4));
            if (!options.forSeconds)
                return std::nullopt;
        } else if (text.startsWith(QLatin1String("at=")) && !options.at) {
            options.at = parseClockTime(text.mid(3));
            if (!options.at)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return options;
}
