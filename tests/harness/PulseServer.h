#pragma once

#include "tests/harness/PipeWireGraph.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Interleaved signed 16-bit little-endian PCM of the given rate and channel count.
struct PcmFormat {
    int rate = 44100;
    int channels = 2;
    int frameBytes() const { return channels * 2; }
};

// Makes `frames` frames of sound starting at frame `first` of an endless signal.
using PcmGenerator = std::function<QByteArray(const PcmFormat&, qint64 first, int frames)>;

PcmGenerator sineTone(double hertz, double amplitude = 0.5); // the same in every channel
PcmGenerator sampleCounter(); // frame n holds n mod 65536 in every channel
PcmGenerator silence();

// Writes sound into a pipe source's FIFO from a thread of its own, one queued stretch after
// another, either at real time or as fast as the server takes it.
class PcmFeeder
{
public:
    PcmFeeder(const QString& fifoPath, PcmFormat format);
    ~PcmFeeder(); // stops at once, even while the FIFO is full

    // Queues `seconds` of the signal; the frame count of a signal runs on across stretches.
    void feed(PcmGenerator signal, double seconds, bool realTime = true);
    bool waitUntilFed(int timeoutMs); // every queued stretch written
    qint64 framesFed() const { return framesFed_; }
    QString error() const;

private:
    struct Stretch {
        PcmGenerator signal;
        qint64 frames;
        bool realTime;
    };
    void run();
    void writeStretch(int fd, const Stretch& stretch);

    QString fifoPath_;
    PcmFormat format_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Stretch> queue_;
    bool busy_ = false;
    bool quit_ = false;
    QString error_;
    std::atomic<qint64> framesFed_{0};
    std::thread thread_;
};

// Records what is played to a sink by reading its monitor with parec.
class MonitorRecorder
{
public:
    MonitorRecorder(const QProcessEnvironment& env, const QString& monitor, PcmFormat format);
    ~MonitorRecorder();
    bool start();
    QByteArray recorded(); // everything recorded so far, as PcmFormat frames
    QByteArray stop();     // the same, after parec has ended

private:
    QProcess parec_;
    QByteArray recorded_;
};

// A PulseAudio server of the test's own, in a temporary directory: a null sink
// "sonvelle_out" as the default output and a pipe source "sonvelle_in" as the default input,
// fed through a FIFO. Like a live microphone the source always runs: what is fed while no
// one records (or every recording stream is corked) is taken and gone, not held back.
// It never touches a user's server and is ended by its process id.
// With SONVELLE_SOUND_SERVER=pipewire in the environment it is PipeWire instead, through its
// PulseAudio interface (pipewire-pulse on a private graph, see PipeWireGraph), with the same
// sink and source. Its pipe source runs on the graph's clock: sound fed faster than real time
// is taken at real time, a FIFO that runs dry gives silence, and a 512-frame block may be
// dropped, so a test that counts frames exactly runs on PulseAudio only.
class PulseServer
{
public:
    explicit PulseServer(PcmFormat sourceFormat = {});
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Whether the environment chooses PipeWire (SONVELLE_SOUND_SERVER=pipewire).
    static bool pipeWireChosen();
    bool isPipeWire() const { return graph_ != nullptr; }

    bool start(QString* error = nullptr); // waits until clients can connect
    void stop();
    bool isRunning() const { return server_.state() == QProcess::Running; }
    qint64 pid() const { return server_.processId(); } // pipewire-pulse's on PipeWire

    QString address() const;  // "unix:/…/native"
    QString fifoPath() const; // what PcmFeeder writes to
    PcmFormat sourceFormat() const { return sourceFormat_; }
    QString sinkMonitor() const { return QStringLiteral("sonvelle_out.monitor"); }

    // The environment of a client of this server, with autospawn off.
    QProcessEnvironment
    environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // Points this process at the server; call before any audio object is created.
    void applyToProcessEnvironment() const;
    // Lets programs of other users (a test that runs the program as nobody) use the server.
    bool shareWithOtherUsers() const;

    // Runs pactl against this server; its output, or a null string when it failed.
    QString pactl(const QStringList& arguments) const;
    // `pactl list source-outputs` without the harness's own reader: the recording streams
    // of the programs under test ("Corked: no" in it while one records).
    QString recordingStreams() const;

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    bool writeConfiguration() const;
    [[nodiscard]] QString launchPulseAudio();
    [[nodiscard]] QString launchPipeWire();
    [[nodiscard]] bool waitForClients();
    bool startDrain();

    PcmFormat sourceFormat_;
    QTemporaryDir dir_;
    std::unique_ptr<PipeWireGraph> graph_; // only on PipeWire
    QProcess server_;
    QProcess drain_; // keeps the source running, like a microphone that is always live
};
