/*
 * Runs a private dbus-daemon for the test from a configuration file in a temporary directory.
 * start() writes the configuration, launches the daemon and reads the first line it prints on
 * stdout as the bus address. environment() and applyToProcessEnvironment() pass that address on,
 * and they carry an empty address until start() has succeeded. stop() signals the daemon by its
 * own process id, and the destructor calls it.
 */
#include "tests/harness/SessionBus.h"

#include <QDeadlineTimer>
#include <QFile>

#include <csignal>
#include <sys/types.h>

namespace
{

// A session bus that lets every local client talk to every other and starts nothing itself.
QByteArray configuration(const QString& socketPath)
{
    // The daemon listens on the "bus" socket in the temporary directory, accepts EXTERNAL
    // authentication only, and its default policy allows any name to be owned and any message to
    // be sent.
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:path=") +
           QFile::encodeName(socketPath) +
           QByteArrayLiteral("</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n");
}

} // namespace

SessionBus::SessionBus() = default;

SessionBus::~SessionBus()
{
    stop();
}

bool SessionBus::start(QString* error)
{
    // Only records the reason; the one failure after the daemon is running, the address wait,
    // calls stop() itself.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!dir_.isValid())
        return fail(QStringLiteral("no temporary directory for the bus"));
    QFile config(dir_.filePath(QStringLiteral("bus.conf")));
    // Only a write error counts as a failure here.
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(configuration(dir_.filePath(QStringLiteral("bus")))) < 0)
        return fail(QStringLiteral("cannot write the bus configuration"));
    config.close();

    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    // --print-address=1 writes the address to file descriptor 1, stdout. With separate channels,
    // stderr stays apart and becomes the error text if no address comes.
    daemon_.setArguments({QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address=1"),
                          QStringLiteral("--config-file=") + config.fileName()});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(5000))
        return fail(QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString());
    // The daemon prints its address once it listens.
    const QDeadlineTimer deadline(10000);
    QByteArray out;
    // Reads until a newline arrives; the address is the text before the first newline, trimmed.
    while (!out.contains('\n')) {
        if (deadline.hasExpired() || daemon_.state() != QProcess::Running) {
            const QString why = QString::fromLocal8Bit(daemon_.readAllStandardError());
            stop();
            return fail(QStringLiteral("dbus-daemon gave no address: ") + why);
        }
        // At least 1 ms so the wait never gets a zero timeout; the deadline is checked at the top
        // of the loop.
        daemon_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        out += daemon_.readAllStandardOutput();
    }
    address_ = QString::fromLocal8Bit(out.left(out.indexOf('\n')).trimmed());
    return true;
}

void SessionBus::stop()
{
    if (daemon_.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(daemon_.processId()), SIGTERM);
    if (!daemon_.waitForFinished(5000)) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

QProcessEnvironment SessionBus::environment(QProcessEnvironment base) const
{
    // address_ is empty until start() has read it.
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    return base;
}

void SessionBus::applyToProcessEnvironment() const
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toLocal8Bit());
}
