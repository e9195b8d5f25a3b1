/*
 * Runs a private Xvfb server for tests and gives the environment that points clients at it. runOn
 * runs a command under such an environment. start launches Xvfb through a shell so that the
 * display number it picks lands in a temporary file, then polls that file. stop is called on any
 * failure in start and from the destructor; it ends the process and clears the display.
 */
#include "tests/harness/XServer.h"

#include <QDeadlineTimer>
#include <QFile>

XServer::~XServer()
{
    stop();
}

bool XServer::start(QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    // The file must exist and have a name before the shell redirects descriptor 3 into it.
    if (!displayFile_.open())
        return fail(QStringLiteral("cannot create a temporary file"));
    // Xvfb chooses a free display number and writes it to descriptor 3 once it is ready.
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // "$0" is the file name passed after the -c script, which keeps it out of the script's
    // quoting. exec makes Xvfb replace the shell, so server_ controls Xvfb itself.
    server_.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "
                                  "-noreset 3>\"$0\" 2>/dev/null"),
                   displayFile_.fileName()});
    if (!server_.waitForStarted())
        return fail(QStringLiteral("Xvfb did not start"));
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        QFile f(displayFile_.fileName());
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray written = f.readAll();
            // The number is complete only once the newline is there. A partial read loops again.
            if (written.endsWith('\n')) {
                display_ = QLatin1Char(':') + QString::fromLatin1(written.trimmed());
                return true;
            }
        }
        if (server_.state() == QProcess::NotRunning)
            return fail(QStringLiteral("Xvfb exited"));
        // This waits up to 50 ms between reads and returns early if Xvfb exits.
        server_.waitForFinished(50);
    }
    return fail(QStringLiteral("Xvfb did not report its display"));
}

void XServer::stop()
{
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        // Xvfb gets 5 seconds to end after terminate before it is killed.
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(2000);
        }
    }
    display_.clear();
}

QProcessEnvironment XServer::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DISPLAY"), display_);
    // Without these, a client could use the user's Wayland session or authority file instead of
    // this display.
    base.remove(QStringLiteral("XAUTHORITY"));
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return base;
}

QString runOn(const QProcessEnvironment& env, const QString& program, const QStringList& args,
              int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    // A timeout or a non-zero exit gives an empty string, the same as empty output. kill makes
    // sure no process is left running.
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
