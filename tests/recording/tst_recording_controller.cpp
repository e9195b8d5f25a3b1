// The recording session as a controller, without a window or a sound server: sequences of
// commands against a scripted device, and the states, captions, files and reports they lead to.
#include "recording/RecordingDevice.h"
#include "recording/RecordingSession.h"
#include "recording/TimedRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <map>
#include <stdexcept>

using namespace std::chrono_literals;

namespace
{

// A device that does what it is told: each operation named in failOn throws, each named in
// hangOn waits until released. Its file full, its capture failing and its dropouts are played
// by the test.
class ScriptedDevice final : public RecordingDevice
{
public:
    // Scripted operations are kept in sets under mutex_, where step reads them.
    void failOn(const QString& operation) { script(failing_, operation); }
    void hangOn(const QString& operation) { script(hanging_, operation); }
    // released_ is set first so no later step hangs, then up to 100 steps already waiting in
    // tryAcquire are woken.
    void releaseHangs()
    {
        released_ = true;
        hung_.release(100);
    }

    // The full mark is set, in a fixed mono 8-bit 11025 Hz layout, before recordingFileFull is
    // emitted, so a handler calling fullRecording finds it. The lock is dropped before emitting,
    // so a handler calling back into the device does not block on mutex_.
    void fillFile()
    {
        {
            QMutexLocker lock(&mutex_);
            WavLayout format;
            format.channels = 1;
            format.bitsPerSample = 8;
            format.sampleRate = 11025;
            full_ = FullRecording{fileName_, format};
        }
        emit recordingFileFull();
    }
    // The failure is reported against the file currently being recorded.
    void failCapture() { emit recordingFailed(QStringLiteral("capture failed"), fileName()); }
    void reachLimit() { emit recordingLimitReached(); }
    qint64 frameLimit() const { return frameLimit_; }
    quint32 splitLimit() const { return splitLimit_; }
    void dropOut() { emit recordingDropout(); }

    // The script is applied before anything else: a failing open throws and a hanging one waits.
    // Then a file that does not exist is refused, so the session must create the file before
    // opening it.
    void open(const QString& fileName) override
    {
        step("open");
        if (!QFile::exists(fileName))
            throw std::runtime_error("no such file");
        QMutexLocker lock(&mutex_);
        fileName_ = fileName;
        open_ = true;
        recording_ = false;
    }
    void setRecordSource(const RecordSource& source) override
    {
        log(QStringLiteral("source ") +
            (source.setting().isEmpty() ? QStringLiteral("default") : source.setting()));
    }
    // The step runs before the lock is taken, so a hang does not hold mutex_ while others wait.
    void startRecording() override
    {
        step("startRecording");
        QMutexLocker lock(&mutex_);
        requireOpen();
        recording_ = true;
        // A recording records some sound (one without any leaves no file); not one the
        // session gave up on, whose late start the test released.
        if (!released_ && !voice_)
            addSound(fileName_);
    }
    // These only apply the script and require an open device; they change no state.
    void pause() override { openStep("pause"); }
    void resume() override { openStep("resume"); }
    void stop() override { openStep("stop"); }
    void save() override { openStep("save"); }
    void play() override { openStep("play"); }
    // Listening and source calls are only logged; the test compares that log with each row's
    // expectations.
    void startMonitoring(const QualityPreset&) override { log(QStringLiteral("listen")); }
    void stopMonitoring() override { log(QStringLiteral("unlisten")); }
    // The record source and listening calls, in the order the device received them.
    QStringList listening() const
    {
        QMutexLocker lock(&mutex_);
        return listening_;
    }
    // close has no step, so the script can neither fail nor hang it.
    void close() override
    {
        QMutexLocker lock(&mutex_);
        open_ = recording_ = false;
        full_.reset();
    }
    bool isOpen() const override
    {
        QMutexLocker lock(&mutex_);
        return open_;
    }
    bool isRecording() const override
    {
        QMutexLocker lock(&mutex_);
        return open_ && recording_;
    }
    QString fileName() const override
    {
        QMutexLocker lock(&mutex_);
        return fileName_;
    }
    // The limits are atomics written without the mutex, read back by the test through frameLimit
    // and splitLimit.
    void setSplitDataLimit(quint32 bytes) override { splitLimit_ = bytes; }
    void setFrameLimit(qint64 frames) override { frameLimit_ = frames; }
    // Only rule.on is kept: while it is set, startRecording writes no sound, so the file stays as
    // the session created it.
    void setVoiceActivation(const VoiceRule& rule) override
    {
        QMutexLocker lock(&mutex_);
        voice_ = rule.on;
    }
    void splitRecording() override // completes the file as the real device does: it is full
    {
        openStep("splitRecording");
        fillFile();
    }
    std::optional<FullRecording> fullRecording() const override
    {
        QMutexLocker lock(&mutex_);
        return full_;
    }
    void continueRecording(const QString& fileName) override
    {
        // A scripted failure is caught rather than passed on, so it takes the same path as a
        // missing next file.
        bool usable = QFile::exists(fileName);
        try {
            step("continueRecording");
        } catch (const std::exception&) {
            usable = false;
        }
        // recordingFailed is emitted for the old file before the throw, so the session sees the
        // capture ending as well as the exception.
        if (!usable) { // capture ends with the full file, as the real device's does
            emit recordingFailed(QStringLiteral("no next file"), this->fileName());
            throw std::runtime_error("cannot go on");
        }
        // On success the device moves to the new file, clears the full mark and writes sound into
        // it, so the next part is not left empty.
        QMutexLocker lock(&mutex_);
        fileName_ = fileName;
        full_.reset();
        addSound(fileName_);
    }

private:
    void log(const QString& call)
    {
        QMutexLocker lock(&mutex_);
        listening_ << call;
    }
    // Appends four 0x80 bytes, silent 8-bit samples, so the file is longer than its header; if the
    // file cannot be opened nothing is written.
    static void addSound(const QString& fileName)
    {
        QFile file(fileName);
        if (file.open(QIODevice::Append))
            file.write(QByteArray(4, '\x80'));
    }
    void script(QSet<QString>& set, const QString& operation)
    {
        QMutexLocker lock(&mutex_);
        set.insert(operation);
    }
    // A scripted failure throws even after releaseHangs; only hanging stops once released. Whether
    // to hang is decided under the lock, but the wait happens after the lock is dropped, so the
    // test and other calls can still use the device. The 20000 ms limit on tryAcquire ends a hang
    // nobody releases.
    void step(const char* operation)
    {
        bool hang = false;
        {
            QMutexLocker lock(&mutex_);
            if (failing_.contains(QLatin1String(operation)))
                throw std::runtime_error(std::string(operation) + " failed");
            hang = hanging_.contains(QLatin1String(operation)) && !released_;
        }
        if (hang)
            hung_.tryAcquire(1, 20000);
    }
    // step locks mutex_ itself, and QMutex is not recursive, so step must run before the lock
    // here.
    void openStep(const char* operation)
    {
        step(operation);
        QMutexLocker lock(&mutex_);
        requireOpen();
    }
    void requireOpen() const
    {
        if (!open_)
            throw std::runtime_error("not open");
    }

    mutable QMutex mutex_;
    QSet<QString> failing_;
    QSet<QString> hanging_;
    QSemaphore hung_;
    // Atomic because releaseHangs writes it without the mutex while startRecording and step read
    // it.
    std::atomic<bool> released_ = false;
    QString fileName_;
    bool open_ = false;
    bool recording_ = false;
    // Set by fillFile; cleared by close and by continueRecording.
    std::optional<FullRecording> full_;
    QStringList listening_;
    std::atomic<qint64> frameLimit_ = 0;
    std::atomic<quint32> splitLimit_ = 0;
    bool voice_ = false; // voice activation: nothing loud enough comes
};

// An empty path shows as "-", as in the "failed -" report when Record got no answer.
QString nameOf(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("-") : QFileInfo(path).fileName();
}

// A session on a scripted device, recording in a folder of its own, and what it reported.
struct Run {
    QTemporaryDir out;
    ScriptedDevice device;
    RecordingSession session{device, SessionLimits{1500ms, 2000ms}};
    QStringList states, listed, reports;
    QString caption, clock;
    // holdBox is never cleared, so once set every later error box stays open until close-box;
    // boxOpen says whether one is showing, which settled reads.
    bool holdBox = false; // the next error box stays open until "close-box"
    bool boxOpen = false;

    // LowQuality is the mono 8-bit 11025 Hz layout the frame and byte figures in the rules tests
    // rely on. The output base is talk.wav in the temporary folder, so numbered recordings come
    // out as talk1.wav, talk2.wav.
    explicit Run(QObject* context)
    {
        session.setQuality(LowQuality);
        session.setOutputBase(out.filePath(QStringLiteral("talk.wav")));
        session.setCurrentFile(out.filePath(QStringLiteral("talk.wav")));
        listen(context);
    }

    // Carries out one command; false for a command it does not know.
    bool run(const QString& command)
    {
        // Each entry either drives the session as a user would or plays a device event; the table
        // is rebuilt on every call.
        const std::map<QString, std::function<void()>> commands{
            {"record", [this] { session.record(); }},
            {"pause", [this] { session.pause(); }},
            {"stop", [this] { session.stop(); }},
            {"play", [this] { session.play(); }},
            {"tick", [this] { session.tick(); }},
            {"full", [this] { device.fillFile(); }},
            {"split", [this] { session.split(); }},
            {"record-3s",
             [this] {
                 session.recordUntil(StopRule{3, 0});
             }},
            {"limit", [this] { device.reachLimit(); }},
            {"voice", [this] { session.setVoiceRule(VoiceRule{true}); }},
            {"capture-fails", [this] { device.failCapture(); }},
            {"dropout", [this] { device.dropOut(); }},
            {"hold-box", [this] { holdBox = true; }},
            {"close-box", [this] { closeBox(); }},
            {"monitor", [this] { session.setMonitoring(true); }},
            {"no monitor", [this] { session.setMonitoring(false); }},
            {"system sound",
             [this] {
                 session.setRecordSource({RecordSource::Kind::System, {}});
             }},
        };
        // mid(5) drops the five-character prefix, so fail:open scripts the device's open to throw
        // and hang:stop its stop to wait.
        if (command.startsWith(QLatin1String("fail:")))
            device.failOn(command.mid(5));
        else if (command.startsWith(QLatin1String("hang:")))
            device.hangOn(command.mid(5));
        else if (const auto known = commands.find(command); known != commands.end())
            known->second();
        else
            return false;
        return true;
    }

    // Done when the commands given so far have completed, or wait behind the error box.
    bool settled() const { return boxOpen || !session.busy(); }

private:
    // The session is told the box has closed, after which it takes commands again.
    void closeBox()
    {
        boxOpen = false;
        session.recordErrorClosed();
    }

    void listen(QObject* context)
    {
        using S = RecordingSession;
        // QMetaEnum turns each state into its enumerator's name, so states compare as text such as
        // "Recording".
        const QMetaEnum stateNames = QMetaEnum::fromType<S::State>();
        // Handlers run in the context's thread, which is the test's.
        QObject::connect(&session, &S::stateChanged, context,
                         [=, this](S::State s) { states << stateNames.valueToKey(int(s)); });
        QObject::connect(&session, &S::captionChanged, context,
                         [this](const QString& text) { caption = text; });
        QObject::connect(&session, &S::clockTextChanged, context,
                         [this](const QString& text) { clock = text; });
        QObject::connect(&session, &S::fileCompleted, context,
                         [this](const QString& file) { listed << nameOf(file); });
        QObject::connect(&session, &S::saved, context,
                         [this](const QString& file) { reports << "saved " + nameOf(file); });
        QObject::connect(&session, &S::failed, context,
                         [this](const QString& file) { reports << "failed " + nameOf(file); });
        QObject::connect(&session, &S::playingChanged, context, [this](bool playing) {
            reports << (playing ? QStringLiteral("playing") : QStringLiteral("not playing"));
        });
        QObject::connect(&session, &S::dropout, context, [this] { reports << "dropout"; });
        // Each error box is recorded, then closed at once unless holdBox is set, which lets a row
        // check that commands are dropped while one is open.
        QObject::connect(&session, &S::recordError, context, [this] {
            reports << "error box";
            boxOpen = true;
            if (!holdBox)
                closeBox();
        });
    }
};

} // namespace

Q_DECLARE_METATYPE(SplitRule)
Q_DECLARE_METATYPE(StopRule)

class TestRecordingController : public QObject
{
    Q_OBJECT

private slots:
    void commandSequences_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("states");    // every state the session reported
        QTest::addColumn<QString>("caption");       // the last caption
        QTest::addColumn<QString>("clock");         // the last clock text
        QTest::addColumn<QStringList>("listed");    // the files completed
        QTest::addColumn<int>("counter");           // the numbering counter at the end
        QTest::addColumn<QString>("current");       // the current file at the end
        QTest::addColumn<QStringList>("reports");   // saved, failed, the error box, playing...
        QTest::addColumn<QStringList>("onDisk");    // what the output folder holds at the end
        QTest::addColumn<QStringList>("listening"); // the device's source and listening calls

        // Captions pair the file's name, with a fixed prefix, with the outcome; these three are
        // for talk1.wav.
        const QString saved1 = QStringLiteral("Sonvelle--talk1.wav  Saved!");
        const QString savedError1 = QStringLiteral("Sonvelle--talk1.wav  Saved Error");
        const QString recordError1 = QStringLiteral("Sonvelle--talk1.wav  Record Error");
        const QStringList talk1{"talk1.wav"};
        const QStringList box{"failed talk1.wav", "error box"};
        using L = QStringList;
        // What one recording leaves in the device's log: the meter stops listening, then the
        // default source is set; rec + rec is two recordings.
        const L rec{"unlisten", "source default"}; // a recording's capture feeds the meter
        // What turning the meter on leaves: the source set, then listening.
        const L listen{"source default", "listen"};

        // Each tick while recording moves the clock on by one, so two ticks leave "2".
        QTest::newRow("record, stop")
            << L{"record", "tick", "tick", "stop"} << L{"Recording", "Idle"} << saved1 << "2"
            << talk1 << 1 << "talk1.wav" << L{"saved talk1.wav"} << talk1 << rec;
        // Pausing shows Paused on the clock and saves nothing; talk1.wav stays on the disk with
        // its sound.
        QTest::newRow("pause") << L{"record", "tick", "pause"} << L{"Recording", "Paused"} << ""
                               << "Paused" << L{} << 1 << "talk1.wav" << L{} << talk1 << rec;
        // A second pause resumes, and the next tick takes the clock from 1 to 2.
        QTest::newRow("resume") << L{"record", "tick", "pause", "pause", "tick"}
                                << L{"Recording", "Paused", "Recording"} << ""
                                << "2" << L{} << 1 << "talk1.wav" << L{} << talk1 << rec;
        // Stop with nothing recording shows Saved Error for the current talk.wav and changes no
        // state or counter.
        QTest::newRow("stop while idle") << L{"stop"} << L{} << "Sonvelle--talk.wav  Saved Error"
                                         << "" << L{} << 0 << "talk.wav" << L{} << L{} << L{};
        QTest::newRow("pause while idle") << L{"pause"} << L{} << ""
                                          << "" << L{} << 0 << "talk.wav" << L{} << L{} << L{};
        QTest::newRow("numbering goes on")
            << L{"record", "stop", "record", "stop"} << L{"Recording", "Idle", "Recording", "Idle"}
            << "Sonvelle--talk2.wav  Saved!"
            << "" << L{"talk1.wav", "talk2.wav"} << 2 << "talk2.wav"
            << L{"saved talk1.wav", "saved talk2.wav"} << L{"talk1.wav", "talk2.wav"} << rec + rec;
        // Record while recording saves talk1 and starts talk2; the session stays in Recording, so
        // only one state is reported.
        QTest::newRow("record again ends the recording")
            << L{"record", "tick", "record"} << L{"Recording"} << ""
            << "1" << talk1 << 2 << "talk2.wav" << L{"saved talk1.wav"}
            << L{"talk1.wav", "talk2.wav"} << rec + rec;
        // Play saves the recording first, then starts playing it.
        QTest::newRow("play ends the recording, then plays")
            << L{"record", "play"} << L{"Recording", "Idle"} << saved1 << "" << talk1 << 1
            << "talk1.wav" << L{"saved talk1.wav", "playing"} << talk1 << rec;
        QTest::newRow("play again stops playing")
            << L{"record", "stop", "play", "play"} << L{"Recording", "Idle"} << saved1 << ""
            << talk1 << 1 << "talk1.wav" << L{"saved talk1.wav", "playing", "not playing"} << talk1
            << rec;
        // Play with no recorded file reports playing and at once not playing.
        QTest::newRow("play of a missing file")
            << L{"play"} << L{} << ""
            << "" << L{} << 0 << "talk.wav" << L{"playing", "not playing"} << L{} << L{};
        // A full file is listed as completed but only talk2.wav gets a save report.
        QTest::newRow("full file goes on in the next")
            << L{"record", "tick", "full", "tick", "stop"}
            << L{"Recording", "WaitingForNextFile", "Recording", "Idle"}
            << "Sonvelle--talk2.wav  Saved!"
            << "2" << L{"talk1.wav", "talk2.wav"} << 2 << "talk2.wav" << L{"saved talk2.wav"}
            << L{"talk1.wav", "talk2.wav"} << rec;
        // Split, unlike a file that filled up, also reports its first part saved.
        QTest::newRow("split saves the part and goes on in the next")
            << L{"record", "tick", "split", "tick", "stop"}
            << L{"Recording", "WaitingForNextFile", "Recording", "Idle"}
            << "Sonvelle--talk2.wav  Saved!"
            << "2" << L{"talk1.wav", "talk2.wav"} << 2 << "talk2.wav"
            << L{"saved talk1.wav", "saved talk2.wav"} << L{"talk1.wav", "talk2.wav"} << rec;
        // Split before any recording and while paused does nothing: no WaitingForNextFile state
        // appears.
        QTest::newRow("split when nothing records")
            << L{"split", "record", "pause", "split", "stop"} << L{"Recording", "Paused", "Idle"}
            << saved1 << "Paused" << talk1 << 1 << "talk1.wav" << L{"saved talk1.wav"} << talk1
            << rec;
        // With no next file the session fails; counter 2 shows the next number was given out
        // though talk1.wav stays current.
        QTest::newRow("split that cannot go on")
            << L{"record", "fail:continueRecording", "split"}
            << L{"Recording", "WaitingForNextFile", "Failed"} << recordError1 << "" << talk1 << 2
            << "talk1.wav" << L{"failed talk1.wav"} << talk1 << rec;
        // The device's limit signal ends a timed recording the way Stop does.
        QTest::newRow("timed recording ends at its limit")
            << L{"record-3s", "tick", "limit"} << L{"Recording", "Idle"} << saved1 << "1" << talk1
            << 1 << "talk1.wav" << L{"saved talk1.wav"} << talk1 << rec;
        // Under voice activation no sound is written, so the file is removed and not listed; the
        // current file goes back to talk.wav while the counter stays at 1.
        QTest::newRow("voice-activated recording that caught nothing leaves no file")
            << L{"voice", "record", "tick", "stop"} << L{"Recording", "Idle"}
            << "Sonvelle--talk1.wav  没有录到声音，未保存"
            << "1" << L{} << 1 << "talk.wav" << L{} << L{} << rec;
        // startRecording writes sound here, so even without a tick the file is kept and saved.
        QTest::newRow("without voice activation an empty recording is saved")
            << L{"record", "stop"} << L{"Recording", "Idle"} << saved1 << "" << talk1 << 1
            << "talk1.wav" << L{"saved talk1.wav"} << talk1 << rec;
        // A limit arriving after Stop changes nothing.
        QTest::newRow("limit after the recording ended")
            << L{"record", "stop", "limit"} << L{"Recording", "Idle"} << saved1 << "" << talk1 << 1
            << "talk1.wav" << L{"saved talk1.wav"} << talk1 << rec;
        QTest::newRow("full file with no next one")
            << L{"record", "fail:continueRecording", "full"}
            << L{"Recording", "WaitingForNextFile", "Failed"} << recordError1 << "" << talk1 << 2
            << "talk1.wav" << L{"failed talk1.wav"} << talk1 << rec;
        // A failing capture reports talk1 failed but leaves the file on the disk.
        QTest::newRow("capture fails") << L{"record", "tick", "capture-fails", "tick"}
                                       << L{"Recording", "Failed"} << recordError1 << "1" << talk1
                                       << 1 << "talk1.wav" << L{"failed talk1.wav"} << talk1 << rec;
        // Stop after a failed capture returns to Idle; with save scripted to fail the caption is
        // Saved Error.
        QTest::newRow("stop after capture failed")
            << L{"record", "capture-fails", "fail:save", "stop"} << L{"Recording", "Failed", "Idle"}
            << savedError1 << "" << talk1 << 1 << "talk1.wav" << L{"failed talk1.wav"} << talk1
            << rec;
        // The file was numbered, so the counter is 1 and talk1.wav current, but it is removed
        // again when open fails.
        QTest::newRow("open fails") << L{"fail:open", "record"} << L{} << ""
                                    << "" << L{} << 1 << "talk1.wav" << box << L{} << rec;
        QTest::newRow("capture cannot start") << L{"fail:startRecording", "record"} << L{} << ""
                                              << "" << L{} << 1 << "talk1.wav" << box << L{} << rec;
        QTest::newRow("record fails after a recording")
            << L{"record", "fail:open", "record", "stop"} << L{"Recording", "Idle"}
            << "Sonvelle--talk2.wav  Saved Error"
            << "" << talk1 << 2 << "talk2.wav"
            << L{"saved talk1.wav", "failed talk2.wav", "error box"} << talk1 << rec + rec;
        QTest::newRow("save fails")
            << L{"fail:save", "record", "stop"} << L{"Recording", "Idle"} << savedError1 << ""
            << L{} << 1 << "talk1.wav" << L{"failed talk1.wav"} << talk1 << rec;
        // Stop hangs: the session gives up, reports the file failed and returns to Idle;
        // releaseHangs at the end lets the hung call finish.
        QTest::newRow("no answer to Stop")
            << L{"hang:stop", "record", "stop"} << L{"Recording", "Idle"} << savedError1 << ""
            << L{} << 1 << "talk1.wav" << L{"failed talk1.wav"} << talk1 << rec;
        // Record gets no answer: no state, counter back at 0, current file back at talk.wav, and
        // the failure is reported against no file.
        QTest::newRow("no answer to Record")
            << L{"hang:open", "record"} << L{} << ""
            << "" << L{} << 0 << "talk.wav" << L{"failed -", "error box"} << L{} << rec;
        // The two Records and the pause given while the held box is open are dropped; closing it
        // runs none of them.
        QTest::newRow("commands while the error box is open are dropped")
            << L{"fail:open", "hold-box", "record", "record", "pause", "close-box"} << L{} << ""
            << "" << L{} << 1 << "talk1.wav" << box << L{} << rec;
        QTest::newRow("dropout is reported")
            << L{"record", "dropout"} << L{"Recording"} << ""
            << "" << L{} << 1 << "talk1.wav" << L{"dropout"} << talk1 << rec;

        // With the meter listening while nothing records: it stops for a recording and listens
        // again once whatever ended the recording, or Record's failure, has completed.
        QTest::newRow("listening before a recording")
            << L{"monitor"} << L{} << ""
            << "" << L{} << 0 << "talk.wav" << L{} << L{} << listen;
        // After Stop the meter listens again: listen, then rec, then listen.
        QTest::newRow("listening again after Stop")
            << L{"monitor", "record", "tick", "stop"} << L{"Recording", "Idle"} << saved1 << "1"
            << talk1 << 1 << "talk1.wav" << L{"saved talk1.wav"} << talk1 << listen + rec + listen;
        QTest::newRow("listening again after Play ended the recording")
            << L{"monitor", "record", "play"} << L{"Recording", "Idle"} << saved1 << "" << talk1
            << 1 << "talk1.wav" << L{"saved talk1.wav", "playing"} << talk1
            << listen + rec + listen;
        QTest::newRow("listening again after Record failed")
            << L{"monitor", "fail:open", "record"} << L{} << ""
            << "" << L{} << 1 << "talk1.wav" << box << L{} << listen + rec + listen;
        // A source change while recording sends nothing to the device.
        QTest::newRow("no listening while recording, whatever the source")
            << L{"monitor", "record", "system sound"} << L{"Recording"} << ""
            << "" << L{} << 1 << "talk1.wav" << L{} << talk1 << listen + rec;
        // A new source while listening stops the meter, sets the source and listens again.
        QTest::newRow("a new source while listening")
            << L{"monitor", "system sound"} << L{} << ""
            << "" << L{} << 0 << "talk.wav" << L{} << L{}
            << listen + L{"unlisten", "source system", "listen"};
        QTest::newRow("listening ends")
            << L{"monitor", "no monitor"} << L{} << ""
            << "" << L{} << 0 << "talk.wav" << L{} << L{} << listen + L{"unlisten"};
    }

    // The rules in frames and bytes of the chosen quality (mono 8 bit at 11025 Hz) reach the
    // device with the Record they apply to, and only with it.
    void rulesReachTheDevice_data()
    {
        QTest::addColumn<SplitRule>("split");
        QTest::addColumn<StopRule>("stop");
        QTest::addColumn<quint32>("splitLimit");
        QTest::addColumn<qint64>("frameLimit");
        QTest::newRow("none") << SplitRule{} << StopRule{} << 0u << qint64(0);
        // One minute of mono 8-bit at 11025 Hz is 60 × 11025 = 661500 bytes; 3 s is 3 × 11025 =
        // 33075 frames.
        QTest::newRow("every minute, for 3 s")
            << SplitRule{1, 0} << StopRule{3, 0} << 661500u << qint64(33075);
        // Both figures are 44 under the round one: 1048576 − 44 = 1048532 bytes, and 1000 − 44 =
        // 956 one-byte frames.
        QTest::newRow("every MiB, up to 1000 bytes")
            << SplitRule{0, 1} << StopRule{0, 1000} << 1048532u << qint64(956);
        // Two minutes would be 1323000 bytes, more than 1 MiB, so the byte size wins; 1 s is 11025
        // frames, fewer than 100000 bytes allow.
        QTest::newRow("the sooner of both")
            << SplitRule{2, 1} << StopRule{1, 100000} << 1048532u << qint64(11025);
    }

    void rulesReachTheDevice()
    {
        QFETCH(SplitRule, split);
        QFETCH(StopRule, stop);
        Run r(this);
        r.session.setSplitRule(split);
        r.session.recordUntil(stop);
        QTRY_VERIFY_WITH_TIMEOUT(r.settled(), 10000);
        QTEST(r.device.splitLimit(), "splitLimit");
        QTEST(r.device.frameLimit(), "frameLimit");
        // A plain Record sends a frame limit of 0, clearing the timed one.
        r.session.record(); // the next recording is not timed
        QTRY_VERIFY_WITH_TIMEOUT(r.settled(), 10000);
        QCOMPARE(r.device.frameLimit(), qint64(0));
    }

    // A timer armed on the session, its clock the test's: nothing before its time, then a
    // recording whose frame limit is the duration, ended at its stop time; Stop's disarm and a
    // start now while recording behave as Record does.
    void timerDrivesTheSession()
    {
        Run r(this);
        QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
        // The clock reads now through a reference, so the test moves time by changing now and
        // calling check.
        TimedRecording timed(r.session, [&now] { return now; });
        QStringList labels;
        connect(&timed, &TimedRecording::labelChanged, this,
                [&labels](const QString& text) { labels << text; });
        TimerPlan plan;
        plan.start = TimerPlan::Start::AtTime;
        plan.startAt = QTime(12, 0, 3);
        // The 3 s become the recording's frame limit; 12:01 is when check ends it.
        plan.stopAfterSeconds = 3;
        plan.stopAt = QTime(12, 1);
        timed.arm(plan);
        QVERIFY(timed.armed());
        QCOMPARE(labels.last(), QStringLiteral("定时 12:00:03"));
        // Two seconds on is still before the start, so check starts nothing.
        now = now.addSecs(2);
        timed.check();
        QTRY_VERIFY_WITH_TIMEOUT(r.settled(), 10000);
        QVERIFY(r.states.isEmpty());
        now = now.addSecs(1);
        timed.check();
        QTRY_VERIFY_WITH_TIMEOUT(r.settled(), 10000);
        QCOMPARE(r.states, QStringList{"Recording"});
        QCOMPARE(r.device.frameLimit(), qint64(3 * 11025));
        QVERIFY(labels.last().isEmpty());
        // Moving now to the stop time makes the next check end the recording.
        now = QDateTime(QDate(2026, 12, 13), QTime(12, 1), Qt::UTC);
        timed.check();
        QTRY_VERIFY_WITH_TIMEOUT(r.settled(), 10000);
        QCOMPARE(r.states, (QStringList{"Recording", "Idle"}));
        QVERIFY(!timed.armed());

        // Armed again, then disarmed: its time passes without a recording.
        timed.arm(plan);
        timed.disarm();
        // A day on, the plan's times are past, but disarmed it starts nothing: still only the two
        // states.
        now = now.addDays(1);
        timed.check();
        QTRY_VERIFY_WITH_TIMEOUT(r.settled(), 10000);
        QCOMPARE(r.states.size(), 2);

        // A start now while recording by hand ends that recording and starts a timed one.
        r.session.record();
        QTRY_VERIFY_WITH_TIMEOUT(r.settled(), 10000);
        TimerPlan now5;
        now5.stopAfterSeconds = 5;
        // now5 keeps the default start, which here starts the recording as it is armed, saving the
        // one made by hand.
        timed.arm(now5);
        QTRY_VERIFY_WITH_TIMEOUT(r.settled(), 10000);
        QCOMPARE(r.device.frameLimit(), qint64(5 * 11025));
        // The first timed recording and the one by hand are completed; the new timed one is still
        // recording.
        QCOMPARE(r.listed.size(), 2); // the first timed one, and the one by hand
    }

    void commandSequences()
    {
        QFETCH(QStringList, commands);
        Run r(this);
        for (const QString& command : commands) {
            // An unknown command fails the test with its name.
            QVERIFY2(r.run(command), qPrintable(command));
            // Reports queued from the device's thread arrive, and the command completes.
            QTest::qWait(0);
            QTRY_VERIFY_WITH_TIMEOUT(r.settled(), 10000);
        }
        // Hung device calls are released so none is left waiting, then the test waits for what
        // they set off to finish.
        r.device.releaseHangs();
        QTRY_VERIFY_WITH_TIMEOUT(r.settled(), 10000);

        QTEST(r.states, "states");
        QTEST(r.caption, "caption");
        QTEST(r.clock, "clock");
        QTEST(r.listed, "listed");
        QTEST(r.session.counter(), "counter");
        QTEST(nameOf(r.session.currentFile()), "current");
        QTEST(r.reports, "reports");
        QFETCH(QStringList, onDisk);
        // A header the device never recorded into is taken away, behind a late answer too.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(r.out.path()).entryList(QDir::Files, QDir::Name), onDisk,
                                  10000);
        // The device's log of source and listening calls, in the order they were received.
        QTEST(r.device.listening(), "listening");
    }
};

QTEST_GUILESS_MAIN(TestRecordingController)
#include "tst_recording_controller.moc"
