/*
 * Parses the timer's command-line values: durations into whole seconds, up to a week, and 24-hour
 * clock times into QTime.
 */
#include "recording/timer/TimerPlan.h"

#include <QRegularExpression>

namespace
{
constexpr qint64 Week = 7 * 24 * 3600;
} // namespace

std::optional<qint64> parseDuration(const QString& text)
{
    static const QRegularExpression bare(QStringLiteral("^[0-9]{1,7}$"));
    static const QRegularExpression units(
        QStringLiteral("^(?:([0-9]{1,4})h)?(?:([0-9]{1,6})m)?(?:([0-9]{1,7})s)?$"));
    qint64 seconds = 0;
    if (bare.match(text).hasMatch()) {
        seconds = text.toLongLong();
    } else {
        const QRegularExpressionMatch m = units.match(text);
        // Every group in units is optional, so the empty string matches and must be rejected here.
        if (!m.hasMatch() || text.isEmpty())
            return std::nullopt;
        // "1h30m15s" gives 3600 + 1800 + 15 = 5415. A missing group captures empty and counts as
        // 0.
        seconds = m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 +
                  m.captured(3).toLongLong();
    }
    // "0" and "0s" fail here, as does 9999999, which is more than 604800.
    if (seconds <= 0 || seconds > Week)
        return std::nullopt;
    return seconds;
}

std::optional<QTime> parseClockTime(const QString& text)
{
    static const QRegularExpression clock(
        QStringLiteral("^([01]?[0-9]|2[0-3]):([0-5][0-9])(?::([0-5][0-9]))?$"));
    const QRegularExpressionMatch m = clock.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Without seconds the third capture is empty and gives 0, so "7:05" is 07:05:00.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}
