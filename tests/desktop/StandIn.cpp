/*
 * Runs the helper program named by SONVELLE_STANDIN as a child process with the test bus's
 * environment, and turns its standard output into lines. start accepts the child only once its
 * first line is "ready". Every query first drains new output into lines_, so lines build up and
 * are never dropped, while partial_ holds an unfinished last line between reads. command writes to
 * the child's standard input.
 */
#include "tests/desktop/StandIn.h"

#include "tests/harness/AppUnderTest.h"
#include "tests/harness/SessionBus.h"

#include <QRegularExpression>

StandIn::~StandIn()
{
    stop();
}

bool StandIn::start(const QString& kind, const SessionBus& bus, QString* error)
{
    process_.setProcessEnvironment(bus.environment());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(SONVELLE_STANDIN), {kind});
    // The wait ends on a first line or as soon as the child is no longer running, rather than
    // waiting for output that cannot come.
    const bool ready = process_.waitForStarted(5000) && waitUntil([&] {
                           lines();
                           return !lines_.isEmpty() || process_.state() != QProcess::Running;
                       });
    // Dropping "ready" leaves only what the service saw afterwards; any other first line, such as
    // "error …" or the usage text, becomes the error, and with no line at all the process's own
    // error string does.
    if (ready && lines_.value(0) == QLatin1String("ready")) {
        lines_.removeFirst();
        return true;
    }
    if (error)
        *error = QStringLiteral("the %1 stand-in did not start: %2")
                     .arg(kind, lines_.value(0, process_.errorString()));
    // A failed start leaves no child behind.
    stop();
    return false;
}

void StandIn::stop()
{
    // Safe to reach twice, since the destructor calls it again after a failed start.
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(5000);
}

QStringList StandIn::lines(const QString& prefix)
{
    partial_ += process_.readAllStandardOutput();
    // Only complete lines are taken: from "a\nb", "a" is added and "b" stays in partial_ until its
    // newline arrives.
    for (qsizetype end; (end = partial_.indexOf('\n')) >= 0; partial_.remove(0, end + 1))
        lines_ << QString::fromUtf8(partial_.left(end));
    // An empty prefix matches every line, since every string starts with the empty string.
    QStringList matching;
    for (const QString& line : lines_)
        if (line.startsWith(prefix))
            matching << line;
    return matching;
}

bool StandIn::waitForLines(const QString& prefix, int count, int timeoutMs)
{
    return waitUntil([&] { return lines(prefix).size() >= count; }, timeoutMs);
}

int StandIn::active()
{
    static const QRegularExpression activeCount(QStringLiteral(" active=(\\d+)$"));
    const QStringList all = lines();
    // Searching from the newest line back makes the latest "active=N" count.
    for (auto line = all.crbegin(); line != all.crend(); ++line) {
        const QRegularExpressionMatch match = activeCount.match(*line);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return 0;
}

bool StandIn::waitForActive(int count, int timeoutMs)
{
    // The count must equal the wanted number exactly; a higher count keeps waiting.
    return waitUntil([&] { return active() == count; }, timeoutMs);
}

void StandIn::command(const QString& line)
{
    // The child splits its standard input on newlines, so each command must end with one.
    process_.write((line + u'\n').toUtf8());
}
