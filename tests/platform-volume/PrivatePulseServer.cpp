/*
 * Runs a private pulseaudio daemon inside the temporary directory and drives it through the pactl
 * command-line tool. start writes a startup script that opens a unix socket in the directory and
 * makes a two-channel null sink "out" the default. It then launches the daemon with its home,
 * runtime and state paths inside the directory, exports PULSE_SERVER, and polls pactl until the
 * server answers. Every pactl run sets PULSE_SERVER to address() itself, and the volume helpers
 * are built on pactl. stop, which the destructor also calls, ends the daemon.
 */
#include "PrivatePulseServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

namespace
{

// Upper bound for start's polling loop; the loop returns sooner on an answer or when the daemon
// exits.
constexpr int startTimeoutMs = 15000;

// A short write counts as failure; opening WriteOnly truncates any earlier file at the path.
bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

PrivatePulseServer::~PrivatePulseServer()
{
    stop();
}

QString PrivatePulseServer::address() const
{
    // The same socket path the startup script hands to the native protocol module, so clients and
    // server agree on it.
    return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native"));
}

bool PrivatePulseServer::start()
{
    // Without the temporary directory there is nowhere for the script or the socket.
    if (!dir_.isValid())
        return false;
    const QString script = dir_.filePath(QStringLiteral("server.pa"));
    // auth-anonymous=1 lets pactl and the tested code connect without an authentication cookie.
    const QByteArray config = "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
                              dir_.filePath(QStringLiteral("native")).toUtf8() +
                              "\n"
                              "load-module module-null-sink sink_name=out channels=2\n"
                              "set-default-sink out\n";
    if (!writeFile(script, config))
        return false;

    // HOME, the XDG directories and Pulse's runtime and state paths all point into the temporary
    // directory, keeping the daemon off the user's own setup.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        env.insert(QLatin1String(name), dir_.path());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), dir_.filePath(QStringLiteral("state")));
    env.remove(QStringLiteral("DISPLAY"));
    server_.setProcessEnvironment(env);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    // -n skips the default script, so only server.pa loads; --daemonize=no keeps the daemon as the
    // QProcess's child; --exit-idle-time=-1 keeps it alive with no clients.
    server_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("-n"), QStringLiteral("-F"), script,
                   QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                   QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error")});
    if (!server_.waitForStarted())
        return false;

    // Exported before polling so that programs started later, and sound libraries in this process,
    // reach this server.
    qputenv("PULSE_SERVER", address().toUtf8());
    // Poll until the server answers; it needs a moment to load its modules.
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!deadline.hasExpired()) {
        // A daemon that died, for example on a bad script, fails at once instead of waiting out
        // the 15 s.
        if (server_.state() != QProcess::Running)
            return false;
        // pactl yields a value only on a zero exit, which needs a server that accepts connections.
        if (pactl({QStringLiteral("info")}))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void PrivatePulseServer::stop()
{
    // Returns at once when nothing runs, so the destructor after an explicit stop does nothing.
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.terminate();
    // Waits 5 s after SIGTERM, then kills and waits again with the default timeout.
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished();
    }
}

std::optional<QString> PrivatePulseServer::pactl(const QStringList& arguments) const
{
    // nullopt on a 10 s timeout, a crash or a non-zero exit; otherwise standard output, which may
    // be empty.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), address());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<quint32> PrivatePulseServer::sinkVolume(const QString& sink) const
{
    // "Volume: front-left: 65536 / 100% / 0.00 dB,   front-right: 4708 /   7% / -68.62 dB"
    static const QRegularExpression channel(QStringLiteral("[\\w-]+: (\\d+) /"));
    QList<quint32> volumes;
    const QString text = pactl({QStringLiteral("get-sink-volume"), sink}).value_or(QString());
    // Only the first line is searched. The example line gives {65536, 4708}; a failed pactl gives
    // empty text and so an empty list.
    for (auto match = channel.globalMatch(text.section(u'\n', 0, 0)); match.hasNext();)
        volumes << match.next().captured(1).toUInt();
    return volumes;
}

bool PrivatePulseServer::setSinkVolume(const QList<quint32>& volumes, const QString& sink)
{
    // One raw number per channel, in the sink's channel order.
    QStringList arguments{QStringLiteral("set-sink-volume"), sink};
    for (quint32 volume : volumes)
        arguments << QString::number(volume);
    return pactl(arguments).has_value();
}
