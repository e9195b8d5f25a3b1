/*
 * Runs the program as a child process from a private folder with a private home, locale and bus
 * address, and finds and drives its X window through xdotool. start() copies the built executable
 * into that folder once, starts it, and waits until a visible window of its pid appears; window_
 * then holds the id that caption(), waitForCaption() and screenshot() use.
 */
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/XServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

// Processes events between tries, about every 20 ms; a zero timeout still tries the condition
// once.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

AppUnderTest::AppUnderTest(QProcessEnvironment env) : env_(std::move(env))
{
    env_.insert(QStringLiteral("HOME"), home_.path());
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/.config"));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
    // An X11 desktop with no session bus of the user's: a test gives its own bus, or Wayland.
    env_.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env_.remove(QStringLiteral("XDG_SESSION_TYPE"));
    env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                QStringLiteral("unix:path=") + home_.path() + QStringLiteral("/no-bus"));
    // Command-line messages follow the terminal's language: the tests read the English ones
    // whatever the machine's locale (the windows' language is the program's own setting).
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env_.remove(QLatin1String(name));
    env_.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
}

AppUnderTest::~AppUnderTest()
{
    stop();
}

bool AppUnderTest::start(const QStringList& args)
{
    const QString program = programDirectory() + QStringLiteral("sonvelle");
    // The copy is made only when absent, so a later start reuses it; false when copying fails.
    if (!QFile::exists(program) && !QFile::copy(QStringLiteral(SONVELLE_EXECUTABLE), program))
        return false;
    process_.setProcessEnvironment(env_);
    // Standard output goes straight to the test's own output; standard error stays readable for
    // errorOutput().
    process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process_.start(program, args);
    if (!process_.waitForStarted())
        return false;
    const QString pid = QString::number(process_.processId());
    // Stops early when the process ends, which the final check turns into false; only the first of
    // several matching windows is kept.
    return waitUntil([&] {
               window_ = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--pid"), pid})
                             .section(QLatin1Char('\n'), 0, 0);
               return !window_.isEmpty() || process_.state() != QProcess::Running;
           }) &&
           !window_.isEmpty();
}

void AppUnderTest::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QString AppUnderTest::errorOutput()
{
    // Reading empties Qt's buffer, so each call appends to errors_ to keep everything seen so far.
    errors_ += process_.readAllStandardError();
    return QString::fromLocal8Bit(errors_);
}

QString AppUnderTest::xdotool(const QStringList& args) const
{
    return runOn(env_, QStringLiteral("xdotool"), args);
}

QString AppUnderTest::caption() const
{
    return xdotool({QStringLiteral("getwindowname"), window_});
}

bool AppUnderTest::waitForCaption(const QString& caption, int timeoutMs) const
{
    return waitUntil([&] { return this->caption() == caption; }, timeoutMs);
}

void AppUnderTest::key(const QString& combination) const
{
    xdotool({QStringLiteral("key"), combination});
}

bool AppUnderTest::screenshot(const QString& pngPath) const
{
    QProcess p;
    p.setProcessEnvironment(env_);
    // import runs in the same environment, so it sees the same display; success needs exit code 0
    // within 15 s.
    p.start(QStringLiteral("import"), {QStringLiteral("-window"), window_, pngPath});
    return p.waitForFinished(15000) && p.exitCode() == 0;
}
