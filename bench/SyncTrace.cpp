/*
 * Turns strace output for fdatasync into a list of calls and then into summary figures:
 * parseSyncTrace keeps one SyncCall per complete line, and syncFigures expects those calls in the
 * order strace wrote them.
 */
#include "bench/SyncTrace.h"

#include "bench/Figures.h"

#include <QRegularExpression>

QList<SyncCall> parseSyncTrace(const QByteArray& log)
{
    // "1765600000.123456 fdatasync(5)          = 0 <0.001234>", or "= -1 EIO (…) <…>".
    static const QRegularExpression line(
        QStringLiteral(R"(^(\d+\.\d+) fdatasync\(.*\)\s+= (-?\d+).*<(\d+\.\d+)>\s*$)"));
    QList<SyncCall> calls;
    for (const QByteArray& text : log.split('\n')) {
        // Lines without the trailing <duration>, such as a call left unfinished, fail the match
        // and are dropped; a return value other than 0 marks the call failed.
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
        if (match.hasMatch())
            calls.append({match.captured(1).toDouble(), match.captured(3).toDouble(),
                          match.captured(2).toInt() != 0});
    }
    return calls;
}

SyncFigures syncFigures(const QList<SyncCall>& calls)
{
    SyncFigures figures;
    figures.calls = int(calls.size());
    QList<double> stalls;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        figures.failed += calls[i].failed ? 1 : 0;
        stalls.append(calls[i].seconds);
        if (i > 0)
            figures.longestGap = qMax(figures.longestGap, calls[i].at - calls[i - 1].at);
    }
    // Example: calls starting at 0, 10 and 30 s give 2 intervals in 30 s, so 4 per minute.
    if (calls.size() > 1)
        figures.perMinute = 60.0 * double(calls.size() - 1) / (calls.last().at - calls.first().at);
    figures.medianStall = median(stalls);
    figures.worstStall = worst(stalls);
    return figures;
}
