/*
 * Starts and stops a private PipeWire graph for one test: a session bus first, then `pipewire`,
 * then `wireplumber` once pipewire's socket appears. Each daemon gets an environment that points
 * only at the test's runtime and home folders. environment() carries the bus address, so it only
 * serves other daemons after start() has brought the bus up. stop() ends the processes in reverse
 * order of starting, and the destructor calls it, so a failed start leaves nothing behind.
 */
#include "tests/harness/PipeWireGraph.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace
{

// Ends a process by its id: politely, then for sure.
void end(QProcess& process)
{
    // A process that never started or has already ended is skipped, so stop() may run any number
    // of times.
    if (process.state() == QProcess::NotRunning)
        return;
    // SIGTERM first; SIGKILL only if the process is still alive after five seconds.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

PipeWireGraph::PipeWireGraph(QString runtimeDir, QString homeDir)
    : runtimeDir_(std::move(runtimeDir)), homeDir_(std::move(homeDir))
{
}

PipeWireGraph::~PipeWireGraph()
{
    stop();
}

QProcessEnvironment PipeWireGraph::environment() const
{
    // Built on the private bus's environment, so both daemons and pipewire-pulse join the test's
    // bus rather than the user's.
    QProcessEnvironment env = bus_.environment();
    env.insert(QStringLiteral("HOME"), homeDir_);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), homeDir_ + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), homeDir_ + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), homeDir_ + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
    // Errors only on the test's output.
    env.insert(QStringLiteral("PIPEWIRE_DEBUG"), QStringLiteral("1"));
    env.insert(QStringLiteral("WIREPLUMBER_DEBUG"), QStringLiteral("1"));
    // Drops every variable that could lead a daemon to the user's display, sound server, PipeWire
    // socket or configuration folder.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH",
          "PULSE_CLIENTCONFIG", "PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_CONFIG_DIR"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// The session manager's hardware monitors off: the graph holds only what the test loads.
bool PipeWireGraph::writeConfiguration() const
{
    // mkpath also makes missing parents and succeeds when the folder already exists.
    const QString main = homeDir_ + QStringLiteral("/.config/wireplumber/main.lua.d");
    const QString bluetooth = homeDir_ + QStringLiteral("/.config/wireplumber/bluetooth.lua.d");
    if (!QDir().mkpath(main) || !QDir().mkpath(bluetooth))
        return false;
    // Read after the packaged 50-*-config.lua files, before 90-enable-all.lua acts on them.
    QFile monitors(main + QStringLiteral("/51-test-harness.lua"));
    QFile bluez(bluetooth + QStringLiteral("/51-test-harness.lua"));
    const QByteArray off = "alsa_monitor.enabled = false\n"
                           "v4l2_monitor.enabled = false\n"
                           "libcamera_monitor.enabled = false\n";
    // The monitor file must be written in full; the Bluetooth file counts as written once any byte
    // of it is.
    return monitors.open(QIODevice::WriteOnly) && monitors.write(off) == off.size() &&
           bluez.open(QIODevice::WriteOnly) && bluez.write("bluez_monitor.enabled = false\n") > 0;
}

bool PipeWireGraph::launch(QProcess& process, const QString& program, QString* error)
{
    process.setProcessEnvironment(environment());
    // stderr goes to the test's own output; stdout is discarded.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // Runs in the child before exec: the child gets SIGTERM when the thread that started it dies.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(program, {});
    // This only shows that the program was started, not that it is ready; start() waits for
    // readiness on its own.
    if (process.waitForStarted(5000))
        return true;
    if (error)
        *error = program + QStringLiteral(" did not start: ") + process.errorString();
    return false;
}

bool PipeWireGraph::start(QString* error)
{
    // Records the reason, then tears down whatever has already started.
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    if (!QDir().mkpath(runtimeDir_) || !writeConfiguration())
        return failed(QStringLiteral("cannot write PipeWire's configuration"));
    // bus_.start() fills `error` itself, so only the teardown remains.
    if (!bus_.start(error)) {
        stop();
        return false;
    }
    if (!launch(pipewire_, QStringLiteral("pipewire"), error)) {
        stop();
        return false;
    }
    // The session manager connects to the graph's socket: wait for it.
    const QDeadlineTimer deadline(15000);
    // The socket's appearance is taken as pipewire accepting clients. The check runs every 20 ms
    // for up to 15 s and gives up early if pipewire exits.
    while (!QFile::exists(runtimeDir_ + QStringLiteral("/pipewire-0"))) {
        if (pipewire_.state() != QProcess::Running)
            return failed(QStringLiteral("pipewire exited"));
        if (deadline.hasExpired())
            return failed(QStringLiteral("pipewire did not take clients"));
        QThread::msleep(20);
    }
    if (!launch(wireplumber_, QStringLiteral("wireplumber"), error)) {
        stop();
        return false;
    }
    return true;
}

void PipeWireGraph::stop()
{
    // wireplumber is a client of pipewire, so it ends first; the bus goes last.
    end(wireplumber_);
    end(pipewire_);
    bus_.stop();
}
