/*
 * Runs xev in the program's environment so it shares its display, waits for its window named
 * other-client to be visible, and focuses it through xdotool; saw() gathers xev's output into
 * output_. sawUpToNow() waits for two more F12 reports than before, the press and the release,
 * after which every earlier key has been reported.
 */
#include "tests/harness/FocusedClient.h"

#include "tests/harness/AppUnderTest.h"

FocusedClient::~FocusedClient()
{
    stop();
}

bool FocusedClient::start(const AppUnderTest& app)
{
    // Any earlier xev is ended and its record cleared, so saw() covers only this run.
    stop();
    output_.clear();
    xev_.setProcessEnvironment(app.environment());
    xev_.start(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("keyboard"),
                                       QStringLiteral("-name"), QStringLiteral("other-client")});
    QString window;
    const bool shown = waitUntil([&] {
        window = app.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--name"), QStringLiteral("^other-client$")});
        return !window.isEmpty();
    });
    if (!shown)
        return false;
    app.xdotool(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window.section('\n', 0, 0)});
    return true;
}

void FocusedClient::stop()
{
    if (xev_.state() == QProcess::NotRunning)
        return;
    xev_.kill();
    xev_.waitForFinished();
}

QString FocusedClient::saw()
{
    output_ += QString::fromLocal8Bit(xev_.readAllStandardOutput());
    return output_;
}

QString FocusedClient::sawUpToNow(const AppUnderTest& app)
{
    static const QString marker = QStringLiteral("(keysym 0xffc9, F12)");
    const qsizetype before = saw().count(marker);
    app.key(QStringLiteral("F12"));
    return waitUntil([&] { return saw().count(marker) >= before + 2; }) ? saw() : QString();
}
