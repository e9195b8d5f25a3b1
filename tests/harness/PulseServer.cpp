/*
 * Provides the test's sound server and the means to feed and record it. Generators turn an
 * absolute frame index into 16-bit frames. PcmFeeder pulls them on its own thread and writes them
 * into the pipe source's FIFO, and MonitorRecorder reads a sink monitor through parec. PulseServer
 * writes its configuration into a temporary directory and then runs either pulseaudio with a
 * script, or pipewire-pulse on a PipeWireGraph with the modules loaded through pactl. Next it
 * starts a drain reader that keeps the source running. Every helper reaches the server through
 * environment(), and stop() ends the drain, then the server, then the graph.
 */
#include "tests/harness/PulseServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{

// Each frame takes one value, at(first + i), and writes it little-endian into every channel. For
// example, 882 stereo frames fill 882 × 4 = 3528 bytes.
QByteArray framesOf(const PcmFormat& format, int frames, const std::function<qint16(qint64)>& at,
                    qint64 first)
{
    QByteArray out(qsizetype(frames) * format.frameBytes(), Qt::Uninitialized);
    char* p = out.data();
    for (int i = 0; i < frames; ++i) {
        const qint16 value = at(first + i);
        for (int c = 0; c < format.channels; ++c, p += 2)
            qToLittleEndian<qint16>(value, p);
    }
    return out;
}

// Writes to a non-blocking FIFO, waiting while it is full until `stop` says to give up.
bool writeAll(int fd, const char* data, qsizetype size, const std::function<bool()>& stop)
{
    // Partial writes are resumed. On EAGAIN it waits up to 100 ms for room and then asks `stop`,
    // so a full FIFO that nobody reads cannot hold the thread forever.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EAGAIN) {
            pollfd ready{fd, POLLOUT, 0};
            ::poll(&ready, 1, 100);
            if (stop())
                return false;
            continue;
        }
        // A zero-length write, or any error other than EAGAIN, ends with false. Because SIGPIPE is
        // ignored, a reader that has gone away shows up here as an error.
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// The client name of the drain reader, which recordingStreams() leaves out.
const QString DrainName = QStringLiteral("sonvelle-harness-drain");

} // namespace

PcmGenerator sineTone(double hertz, double amplitude)
{
    // The sample depends only on the absolute frame n, so the wave carries on across chunks and
    // stretches. For example, 441 Hz at 44100 Hz repeats every 100 frames, and an amplitude of 0.5
    // peaks at lround(16383.5) = 16384.
    return [=](const PcmFormat& format, qint64 first, int frames) {
        return framesOf(
            format, frames,
            [&](qint64 n) {
                return qint16(std::lround(32767 * amplitude *
                                          std::sin(2 * M_PI * hertz * double(n) / format.rate)));
            },
            first);
    };
}

PcmGenerator sampleCounter()
{
    return [](const PcmFormat& format, qint64 first, int frames) {
        return framesOf(
            format, frames, [](qint64 n) { return qint16(quint16(n & 0xFFFF)); }, first);
    };
}

PcmGenerator silence()
{
    return [](const PcmFormat& format, qint64, int frames) {
        // All zero bytes, which is silence in signed 16-bit.
        return QByteArray(qsizetype(frames) * format.frameBytes(), '\0');
    };
}

// --- PcmFeeder

PcmFeeder::PcmFeeder(const QString& fifoPath, PcmFormat format)
    : fifoPath_(fifoPath), format_(format)
{
    // This affects the whole process, not just this feeder.
    std::signal(SIGPIPE, SIG_IGN); // a server that goes away shows as a failed write
    // run() uses mutex_, queue_ and the flags, and all of them are built before the constructor
    // body runs.
    thread_ = std::thread([this] { run(); });
}

PcmFeeder::~PcmFeeder()
{
    {
        // Clearing the queue drops stretches that have not started. writeStretch sees quit_ after
        // its current chunk, and writeAll sees it within about 100 ms even on a full FIFO, so
        // join() returns soon.
        std::lock_guard lock(mutex_);
        quit_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void PcmFeeder::feed(PcmGenerator signal, double seconds, bool realTime)
{
    {
        std::lock_guard lock(mutex_);
        // The frame count truncates: 0.5 s at 44100 Hz is 22050 frames.
        queue_.push_back({std::move(signal), qint64(seconds * format_.rate), realTime});
    }
    changed_.notify_all();
}

bool PcmFeeder::waitUntilFed(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    // Gives true only when the queue is empty, no stretch is in progress and no error was
    // recorded. An error ends the wait early with false, and a timeout also gives false.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return (queue_.empty() && !busy_) || !error_.isEmpty();
    }) && error_.isEmpty();
}

QString PcmFeeder::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

void PcmFeeder::run()
{
    // A non-blocking open of a FIFO for writing fails when no reader has it open, so the server's
    // pipe source must already exist.
    const int fd =
        ::open(QFile::encodeName(fifoPath_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    std::unique_lock lock(mutex_);
    // After a failed open the loop waits for the first stretch or for quit, then stops.
    // waitUntilFed() sees error_ and returns false.
    if (fd < 0)
        error_ = QStringLiteral("cannot open %1").arg(fifoPath_);
    while (!quit_) {
        changed_.wait(lock, [this] { return quit_ || !queue_.empty(); });
        if (quit_ || fd < 0)
            break;
        // A copy of the front, so the lock can be released while writing and feed() can keep
        // queueing. The destructor may clear the queue meanwhile, hence the empty check before the
        // pop.
        const Stretch stretch = queue_.front();
        // busy_ covers the time between taking a stretch and popping it, so waitUntilFed() never
        // reports done while the last stretch is still being written.
        busy_ = true;
        lock.unlock();
        writeStretch(fd, stretch);
        lock.lock();
        if (!queue_.empty())
            queue_.pop_front();
        busy_ = false;
        changed_.notify_all();
    }
    changed_.notify_all();
    lock.unlock();
    if (fd >= 0)
        ::close(fd);
}

void PcmFeeder::writeStretch(int fd, const Stretch& stretch)
{
    using Clock = std::chrono::steady_clock;
    // At 44100 Hz this is 882 frames; the last chunk of a stretch may be shorter.
    const int chunk = format_.rate / 50; // 20 ms
    const auto begin = Clock::now();
    for (qint64 done = 0; done < stretch.frames;) {
        const int frames = int(qMin<qint64>(chunk, stretch.frames - done));
        // framesFed_ carries the frame index across stretches, so a generator continues where the
        // last stretch stopped.
        const QByteArray bytes = stretch.signal(format_, framesFed_, frames);
        auto quitting = [this] {
            std::lock_guard lock(mutex_);
            return quit_;
        };
        if (!writeAll(fd, bytes.constData(), bytes.size(), quitting)) {
            std::lock_guard lock(mutex_);
            if (!quit_)
                error_ = QStringLiteral("writing to the source failed");
            return;
        }
        done += frames;
        framesFed_ += frames;
        // Sleeps until the time the frames written so far represent, counted from the start of the
        // stretch, so lateness does not add up. After 4410 frames at 44100 Hz it wakes at begin +
        // 100 ms.
        if (stretch.realTime)
            std::this_thread::sleep_until(begin +
                                          std::chrono::microseconds(done * 1000000 / format_.rate));
        // Checked after every chunk so that the destructor can stop a long stretch.
        std::lock_guard lock(mutex_);
        if (quit_)
            return;
    }
}

// --- MonitorRecorder

MonitorRecorder::MonitorRecorder(const QProcessEnvironment& env, const QString& monitor,
                                 PcmFormat format)
{
    parec_.setProcessEnvironment(env);
    parec_.setProgram(QStringLiteral("parec"));
    // Raw s16le in the given rate and channels, the same layout as PcmFormat.
    parec_.setArguments({QStringLiteral("--device=") + monitor, QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"),
                         QStringLiteral("--rate=%1").arg(format.rate),
                         QStringLiteral("--channels=%1").arg(format.channels),
                         QStringLiteral("--latency-msec=20")});
}

MonitorRecorder::~MonitorRecorder()
{
    stop();
}

bool MonitorRecorder::start()
{
    parec_.start();
    return parec_.waitForStarted(5000);
}

QByteArray MonitorRecorder::recorded()
{
    // Appends whatever QProcess has buffered since the last call, so each call returns the whole
    // recording so far.
    recorded_ += parec_.readAllStandardOutput();
    return recorded_;
}

QByteArray MonitorRecorder::stop()
{
    // SIGTERM, then SIGKILL after five seconds; output buffered before the end is still collected
    // below.
    if (parec_.state() != QProcess::NotRunning) {
        parec_.terminate();
        if (!parec_.waitForFinished(5000))
            parec_.kill();
        parec_.waitForFinished(5000);
    }
    recorded_ += parec_.readAllStandardOutput();
    return recorded_;
}

// --- PulseServer

PulseServer::PulseServer(PcmFormat sourceFormat) : sourceFormat_(sourceFormat)
{
    // Without the variable, graph_ stays null and the server is pulseaudio; isPipeWire(),
    // address() and start() all branch on graph_.
    if (pipeWireChosen())
        graph_ = std::make_unique<PipeWireGraph>(path("runtime"), path("home"));
}

bool PulseServer::pipeWireChosen()
{
    return qgetenv("SONVELLE_SOUND_SERVER") == "pipewire";
}

PulseServer::~PulseServer()
{
    stop();
}

QString PulseServer::address() const
{
    // pipewire-pulse listens in "pulse" under its runtime folder.
    return QStringLiteral("unix:") + path(graph_ ? "runtime/pulse/native" : "runtime/native");
}
QString PulseServer::fifoPath() const
{
    return path("source.fifo");
}

bool PulseServer::writeConfiguration() const
{
    // The mkpath results are not checked; the file opens below fail if the directory itself is
    // missing.
    QDir(dir_.path()).mkpath(QStringLiteral("runtime"));
    QDir(dir_.path()).mkpath(QStringLiteral("home"));
    QDir(dir_.path()).mkpath(QStringLiteral("state"));
    QFile client(path("client.conf"));
    QFile script(path("server.pa"));
    if (!client.open(QIODevice::WriteOnly) || !script.open(QIODevice::WriteOnly))
        return false;
    // With autospawn off, a client that reads this file never starts a server of its own.
    client.write("autospawn = no\n");
    // Used only by pulseaudio: the native protocol on runtime/native with anonymous access, the
    // null sink, the pipe source on the FIFO in sourceFormat_, and both defaults. launchPipeWire()
    // loads the same modules through pactl.
    const QString lines =
        QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                       "load-module module-null-sink sink_name=sonvelle_out\n"
                       "load-module module-pipe-source source_name=sonvelle_in file=%2 "
                       "format=s16le rate=%3 channels=%4\n"
                       "set-default-sink sonvelle_out\n"
                       "set-default-source sonvelle_in\n")
            .arg(path("runtime/native"), fifoPath())
            .arg(sourceFormat_.rate)
            .arg(sourceFormat_.channels);
    return script.write(lines.toUtf8()) == lines.toUtf8().size();
}

QProcessEnvironment PulseServer::environment(QProcessEnvironment base) const
{
    // Points clients at the socket, the runtime and state folders and the client file. The cookie
    // is removed because the socket uses anonymous access.
    base.insert(QStringLiteral("PULSE_SERVER"), address());
    base.insert(QStringLiteral("PULSE_RUNTIME_PATH"), path("runtime"));
    base.insert(QStringLiteral("PULSE_STATE_PATH"), path("state"));
    base.insert(QStringLiteral("PULSE_CLIENTCONFIG"), path("client.conf"));
    base.remove(QStringLiteral("PULSE_COOKIE"));
    return base;
}

bool PulseServer::shareWithOtherUsers() const
{
    // `open` is rwx for the owner and r-x for group and others, so other users can enter the
    // directory. `everyone` adds write for the runtime and state folders and the socket.
    // client.conf becomes readable by others.
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                      QFileDevice::ExeGroup;
    const auto everyone = open | QFileDevice::WriteOther | QFileDevice::WriteGroup;
    return QFile::setPermissions(dir_.path(), open) &&
           QFile::setPermissions(path("runtime"), everyone) &&
           QFile::setPermissions(path("state"), everyone) &&
           QFile::setPermissions(path("runtime/native"), everyone) &&
           QFile::setPermissions(path("client.conf"), QFileDevice::ReadOwner |
                                                          QFileDevice::WriteOwner |
                                                          QFileDevice::ReadOther);
}

void PulseServer::applyToProcessEnvironment() const
{
    // The base is empty, so only the variables that environment() inserts are set here; anything
    // else in this process, PULSE_COOKIE included, stays as it is.
    const QProcessEnvironment env = environment(QProcessEnvironment());
    for (const QString& name : env.keys())
        qputenv(name.toLocal8Bit().constData(), env.value(name).toLocal8Bit());
}

bool PulseServer::start(QString* error)
{
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    // The QTemporaryDir is invalid when it could not be created.
    if (!dir_.isValid() || !writeConfiguration())
        return failed(QStringLiteral("cannot write the server's configuration"));
    // A server that was killed leaves its FIFO behind; the new one makes its own.
    QFile::remove(fifoPath());
    // Each launcher returns an empty string on success or a reason on failure.
    if (const QString why = graph_ ? launchPipeWire() : launchPulseAudio(); !why.isEmpty())
        return failed(why);
    // The drain starts only once the server and its source are ready.
    return startDrain() ? true : failed(QStringLiteral("parec did not start"));
}

// Waits until the server takes clients; on PulseAudio also until its script has made the
// pipe source's FIFO (pipewire-pulse loads the source later, through pactl).
bool PulseServer::waitForClients()
{
    // Polls every 50 ms for up to 15 s and stops early if the server process exits. On PipeWire,
    // server_ is pipewire-pulse.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && server_.state() == QProcess::Running) {
        // A pactl info that succeeds means the server accepts clients; on PulseAudio the FIFO must
        // also exist.
        if ((graph_ || QFile::exists(fifoPath())) && !pactl({QStringLiteral("info")}).isNull())
            return true;
        QThread::msleep(50);
    }
    return false;
}

QString PulseServer::launchPulseAudio()
{
    // The client environment plus the daemon's own home and XDG folders inside the temporary
    // directory. Without DISPLAY or the session bus address, the server finds neither the user's
    // display nor the user's bus.
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("HOME"), path("home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("home"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    server_.setProcessEnvironment(env);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    // The server goes with the test even when the test is killed.
    server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -n: no default script; as root pulseaudio warns but runs as a per-user server.
    server_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                   QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                   QStringLiteral("--use-pid-file=no"), QStringLiteral("--system=no"),
                   QStringLiteral("--log-level=error"), QStringLiteral("--log-target=stderr"),
                   QStringLiteral("-F"), path("server.pa")});
    if (!server_.waitForStarted(5000))
        return QStringLiteral("pulseaudio did not start");
    if (!waitForClients())
        return QStringLiteral("pulseaudio did not accept clients");
    return {};
}

// PipeWire's graph, then pipewire-pulse on it, then the sink and source of server.pa loaded
// through its PulseAudio interface.
QString PulseServer::launchPipeWire()
{
    QString why;
    if (!graph_->start(&why))
        return why;
    server_.setProcessEnvironment(graph_->environment());
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server_.start(QStringLiteral("pipewire-pulse"), {});
    if (!server_.waitForStarted(5000))
        return QStringLiteral("pipewire-pulse did not start");
    if (!waitForClients())
        return QStringLiteral("pipewire-pulse did not accept clients");
    const QString source = QStringLiteral("format=s16le rate=%1 channels=%2")
                               .arg(sourceFormat_.rate)
                               .arg(sourceFormat_.channels);
    // pactl gives a null string only on failure, so an empty but successful output still passes.
    if (pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
               QStringLiteral("sink_name=sonvelle_out")})
            .isNull() ||
        pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
               QStringLiteral("source_name=sonvelle_in"), QStringLiteral("file=") + fifoPath(),
               source})
            .isNull())
        return QStringLiteral("pipewire-pulse did not load the sink and source");
    // The defaults live in the session manager's metadata, there once wireplumber runs.
    const QDeadlineTimer deadline(15000);
    // Sets both defaults again every 100 ms until pactl info reports them and the FIFO exists, or
    // until 15 s have passed.
    while (!deadline.hasExpired()) {
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("sonvelle_out")});
        pactl({QStringLiteral("set-default-source"), QStringLiteral("sonvelle_in")});
        const QString info = pactl({QStringLiteral("info")});
        if (info.contains(QStringLiteral("Default Sink: sonvelle_out\n")) &&
            info.contains(QStringLiteral("Default Source: sonvelle_in\n")) &&
            QFile::exists(fifoPath()))
            return {};
        QThread::msleep(100);
    }
    return QStringLiteral("PipeWire did not take the test's sink and source as its defaults");
}

QString PulseServer::recordingStreams() const
{
    const QString all = pactl({QStringLiteral("list"), QStringLiteral("source-outputs")});
    QStringList kept;
    // Splitting on the header removes it, so it is put back on each kept part. Parts that mention
    // DrainName, and blank ones, are dropped.
    for (const QString& stream : all.split(QStringLiteral("Source Output #"), Qt::SkipEmptyParts))
        if (!stream.contains(DrainName) && !stream.trimmed().isEmpty())
            kept << QStringLiteral("Source Output #") + stream;
    return kept.join(QString());
}

bool PulseServer::startDrain()
{
    // Reads sonvelle_in and throws the sound away; stderr is left at QProcess's default.
    drain_.setProcessEnvironment(environment());
    drain_.setStandardOutputFile(QProcess::nullDevice());
    drain_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    drain_.start(QStringLiteral("parec"),
                 {QStringLiteral("--device=sonvelle_in"), QStringLiteral("--raw"),
                  QStringLiteral("--client-name=") + DrainName,
                  QStringLiteral("--latency-msec=20")});
    if (!drain_.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && drain_.state() == QProcess::Running) {
        // Any listed source output counts as the drain having connected.
        if (!pactl({QStringLiteral("list"), QStringLiteral("short"),
                    QStringLiteral("source-outputs")})
                 .trimmed()
                 .isEmpty())
            return true;
        QThread::msleep(50);
    }
    return false;
}

void PulseServer::stop()
{
    // The drain is a client of the server, so it ends first, and the graph last.
    if (drain_.state() != QProcess::NotRunning) {
        drain_.terminate();
        if (!drain_.waitForFinished(5000))
            drain_.kill();
        drain_.waitForFinished(5000);
    }
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
    if (graph_)
        graph_->stop();
}

QString PulseServer::pactl(const QStringList& arguments) const
{
    // Each call is a fresh pactl with the client environment, limited to 10 s. A timeout, a crash
    // or a nonzero exit gives a null string.
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // A successful run with no output gives "" rather than null, so callers can tell it from a
    // failure.
    return output.isNull() ? QStringLiteral("") : output;
}
