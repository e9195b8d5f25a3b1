// The sound device against a private PulseAudio server: recording from its pipe source,
// playing to its null sink.
#include "platform/sound/MediaPlayer.h"
#include "recording/WavHeader.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace
{

// Milliseconds allowed for every wait in this file.
constexpr int Deadline = 20000;

bool makeSound(const QString& path, const QStringList& format, double seconds = 0.6)
{
    QStringList args{QStringLiteral("-n")};
    // Format options go before the path, so they set the output's rate, channels and encoding; sox
    // picks the file type from the extension. Success needs exit code 0 within 10 s.
    args << format << path << QStringLiteral("synth") << QString::number(seconds)
         << QStringLiteral("sine") << QStringLiteral("440") << QStringLiteral("vol")
         << QStringLiteral("0.5");
    QProcess sox;
    sox.start(QStringLiteral("sox"), args);
    return sox.waitForFinished(10000) && sox.exitCode() == 0;
}

} // namespace

// Each test records from the server's pipe source, which feeder_ fills, or plays to its null sink.
// Files go into dir_. feeder_ is made only after the server has started, since it needs the
// server's FIFO path and source format.
class MediaPlayerTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void commandsNeedAnOpenDevice_data();
    void commandsNeedAnOpenDevice();
    void openRejectsWhatItCannotUse_data();
    void openRejectsWhatItCannotUse();
    void recordsAToneInEachQuality_data();
    void recordsAToneInEachQuality();
    void keepsEverySampleThroughAWindowStall();
    void pauseKeepsThePausedSpanOut();
    void reopeningCompletesTheRecording();
    void destroyingCompletesTheRecording();
    void writeErrorStopsCaptureAndFailsSave();
    void fullFileWaitsInMemoryForTheNext();
    void nextFileOfAnotherFormatEndsTheCapture();
    void cannotRecordIntoANonWavFile();
    void playsToTheDefaultOutput_data();
    void playsToTheDefaultOutput();
    void savingAPlayedFileChangesNothing();

private:
    QString newRecording(const QualityPreset& preset, const QString& name);

    PulseServer server_;
    QTemporaryDir dir_;
    std::unique_ptr<PcmFeeder> feeder_;
};

void MediaPlayerTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    QString error;
    QVERIFY2(server_.start(&error), qPrintable(error));
    server_.applyToProcessEnvironment();
    feeder_ = std::make_unique<PcmFeeder>(server_.fifoPath(), server_.sourceFormat());
}

QString MediaPlayerTest::newRecording(const QualityPreset& preset, const QString& name)
{
    // createwav writes an empty WAV in the preset's format, which the player then opens and
    // records into.
    const QString path = dir_.filePath(name);
    createwav(preset, path);
    return path;
}

void MediaPlayerTest::commandsNeedAnOpenDevice_data()
{
    using Command = std::function<void(TMediaPlayer&)>;
    QTest::addColumn<Command>("command");
    QTest::newRow("StartRecording") << Command([](TMediaPlayer& p) { p.StartRecording(); });
    QTest::newRow("Stop") << Command([](TMediaPlayer& p) { p.Stop(); });
    QTest::newRow("Pause") << Command([](TMediaPlayer& p) { p.Pause(); });
    QTest::newRow("Resume") << Command([](TMediaPlayer& p) { p.Resume(); });
    QTest::newRow("Save") << Command([](TMediaPlayer& p) { p.Save(); });
    QTest::newRow("Play") << Command([](TMediaPlayer& p) { p.Play(); });
}

void MediaPlayerTest::commandsNeedAnOpenDevice()
{
    using Command = std::function<void(TMediaPlayer&)>;
    QFETCH(Command, command);
    TMediaPlayer player;
    // The file exists, so any exception comes from the device not being open, not from a missing
    // file.
    player.setFileName(newRecording(
        LowQuality,
        QStringLiteral("never-opened-%1.wav").arg(QLatin1String(QTest::currentDataTag()))));
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, command(player));
    player.Close(); // closing a closed device is no error
    QVERIFY(!player.isOpen());
}

void MediaPlayerTest::openRejectsWhatItCannotUse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: nothing is created

    // Byte 40 of a 44-byte WAV header holds the data size, 22 the channel count and 24 the sample
    // rate; each header is made to lie in one field: 1,000,000 data bytes, zero channels, a rate
    // of 0x7FFFFFFF.
    QByteArray lying = presetHeader(2, 16, 44100, 8);
    put32(lying, 40, 1000000);
    QByteArray noChannels = presetHeader(2, 16, 44100);
    put16(noChannels, 22, 0);
    QByteArray absurdRate = presetHeader(1, 8, 11025);
    put32(absurdRate, 24, 0x7FFFFFFF);

    QTest::newRow("missing") << "missing.wav" << QByteArray();
    QTest::newRow("missing, other type") << "missing.mp3" << QByteArray();
    // QByteArray("") is empty but not null, so an empty file is written; a null QByteArray means
    // no file is made.
    QTest::newRow("empty wav") << "empty.wav" << QByteArray("");
    QTest::newRow("empty ogg") << "empty.ogg" << QByteArray("");
    QTest::newRow("text as wav") << "text.wav" << QByteArray("just some text, no sound\n");
    QTest::newRow("header replaced by garbage") << "garbage.wav" << QByteArray(44, '\xA5');
    QTest::newRow("text as flac") << "text.flac" << QByteArray("just some text, no sound\n");
    QTest::newRow("data size past the end") << "lying.wav" << lying;
    QTest::newRow("no channels") << "nochannels.wav" << noChannels;
    QTest::newRow("absurd rate") << "absurd.wav" << absurdRate;
    // A 4004-character name exceeds what a Linux file name may be, so nothing can exist there.
    QTest::newRow("very long name") << QString(4000, 'a') + ".wav" << QByteArray();
}

void MediaPlayerTest::openRejectsWhatItCannotUse()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = dir_.filePath(name);
    if (!bytes.isNull())
        QVERIFY(writeFile(path, bytes));
    TMediaPlayer player;
    player.setFileName(path);
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player.Open());
    QVERIFY(!player.isOpen());
    // A refused open must leave the file byte for byte as it was.
    if (!bytes.isNull())
        QCOMPARE(readFile(path), bytes);

    // The same player, after a failed open, must also refuse a directory whose name ends in .wav.
    const QString directory = dir_.filePath("folder.wav");
    QVERIFY(QDir().mkpath(directory));
    player.setFileName(directory);
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player.Open());
}

void MediaPlayerTest::recordsAToneInEachQuality_data()
{
    QTest::addColumn<QualityPreset>("preset");
    QTest::newRow("high") << HighQuality;
    QTest::newRow("mid") << MidQuality;
    QTest::newRow("low") << LowQuality;
}

void MediaPlayerTest::recordsAToneInEachQuality()
{
    QFETCH(QualityPreset, preset);
    const QString path = newRecording(preset, QStringLiteral("tone%1.wav").arg(preset.code));
    TMediaPlayer player;
    player.setFileName(path);
    player.Open();
    player.StartRecording();
    // Two seconds of 440 Hz go through the pipe; the test waits for 1.95 s in the file before
    // stopping, so stopping cannot cut the tone short.
    feeder_->feed(sineTone(440), 2.0);
    QVERIFY(feeder_->waitUntilFed(Deadline));
    waitForSound(path, Deadline, 1.95);
    player.Stop();
    player.Save();
    player.Close();

    const WavContent wav = readWav(path);
    QVERIFY(wav.valid);
    QCOMPARE(wav.channels, preset.channels);
    QCOMPARE(wav.bits, preset.bitsPerSample);
    QCOMPARE(wav.rate, preset.sampleRate);
    // Length within 0.1 s of 2 s and pitch within 2 %, i.e. 8.8 Hz, of 440.
    QVERIFY2(std::abs(wav.seconds() - 2.0) < 0.1, qPrintable(QString::number(wav.seconds())));
    const double hertz = toneFrequency(firstChannel(wav.data, wav.channels, wav.bits), wav.rate);
    QVERIFY2(std::abs(hertz - 440) < 440 * 0.02, qPrintable(QString::number(hertz)));
}

void MediaPlayerTest::keepsEverySampleThroughAWindowStall()
{
    const QString path = newRecording(HighQuality, "counter.wav");
    TMediaPlayer player;
    player.setFileName(path);
    player.Open();
    player.StartRecording();
    // The counter's position at start, so the check can ask for one unbroken run beginning there.
    const qint64 before = feeder_->framesFed();
    feeder_->feed(sampleCounter(), 5.0);
    waitForSound(path, Deadline, 1.0);
    // Blocks this thread, and any event loop on it, for 3 s while sound keeps arriving.
    QThread::sleep(3); // the window thread stalls; capture must not notice
    // The header keeps up with the samples on disk all the while (a killed recorder loses
    // at most the last half second).
    const qint64 onDisk = QFileInfo(path).size() - 44;
    const WavContent now = readWav(path);
    QVERIFY2(onDisk - now.data.size() < HighQuality.sampleRate * 4 / 2,
             qPrintable(QStringLiteral("%1 %2").arg(onDisk).arg(now.data.size())));
    // At least 1 s before the stall plus most of the 3 s during it, so capture went on while this
    // thread slept.
    QVERIFY(now.seconds() > 3.5);
    QVERIFY(feeder_->waitUntilFed(Deadline));
    // Seconds fed since the start, computed from frames, so the wait covers everything the feeder
    // produced.
    const double fed = double(feeder_->framesFed() - before) / HighQuality.sampleRate;
    waitForSound(path, Deadline, fed);
    player.Stop();
    player.Save();
    player.Close();

    const WavContent wav = readWav(path);
    QVERIFY(wav.valid);
    VERIFY_COUNTER_RUN(wav.data, wav.channels, before, feeder_->framesFed() - before);
}

void MediaPlayerTest::pauseKeepsThePausedSpanOut()
{
    const QString path = newRecording(HighQuality, "paused.wav");
    TMediaPlayer player;
    player.setFileName(path);
    player.Open();
    player.StartRecording();
    // The server's own listing of recording streams; "Corked: no" means the capture stream is
    // running.
    QVERIFY(server_.recordingStreams().contains("Corked: no"));
    feeder_->feed(sineTone(440), 1.0);
    QVERIFY(feeder_->waitUntilFed(Deadline));
    waitForSound(path, Deadline, 0.95);
    player.Pause(); // what the window does on pausing
    player.Save();
    // The snapshot that both the paused span and the final file are compared against.
    const WavContent saved = readWav(path);
    QVERIFY(saved.valid);
    // The input is not listened to while paused.
    QTRY_VERIFY_WITH_TIMEOUT(!server_.recordingStreams().contains("Corked: no"), Deadline);
    QVERIFY(server_.recordingStreams().contains("Corked: yes"));

    // 880 Hz and 0.3 s of silence fed while paused must leave the file's data exactly as saved.
    feeder_->feed(sineTone(880), 1.0);
    feeder_->feed(silence(), 0.3);
    QVERIFY(feeder_->waitUntilFed(Deadline));
    QCOMPARE(readWav(path).data, saved.data);
    player.StartRecording(); // and on resuming
    player.Resume();
    feeder_->feed(sineTone(440), 1.0);
    QVERIFY(feeder_->waitUntilFed(Deadline));
    // Waits for the 0.95 s of the second 440 Hz tone on top of what was saved.
    waitForSound(path, Deadline, saved.seconds() + 0.95);
    player.Stop();
    player.Save();
    player.Close();

    const WavContent wav = readWav(path);
    QVERIFY(wav.valid);
    QVERIFY(wav.data.startsWith(saved.data));
    // About 1 s before the pause and 1 s after; the 1.3 s fed while paused must be absent.
    QVERIFY2(std::abs(wav.seconds() - 2.0) < 0.15, qPrintable(QString::number(wav.seconds())));
    const QList<double> samples = firstChannel(wav.data, wav.channels, wav.bits);
    // 880 Hz power under 0.5 % of the 440 Hz power shows the paused tone never reached the file.
    const double ratio =
        powerAt(samples, int(wav.rate), 880) / powerAt(samples, int(wav.rate), 440);
    QVERIFY2(ratio < 0.005, qPrintable(QString::number(ratio)));
}

void MediaPlayerTest::reopeningCompletesTheRecording()
{
    const QString first = newRecording(HighQuality, "first.wav");
    TMediaPlayer player;
    player.setFileName(first);
    player.Open();
    player.StartRecording();
    const qint64 firstFrom = feeder_->framesFed();
    feeder_->feed(sampleCounter(), 1.0);
    QVERIFY(feeder_->waitUntilFed(Deadline));
    waitForSound(first, Deadline, 1.0);

    const QString second = newRecording(HighQuality, "second.wav");
    player.setFileName(second);
    player.Open(); // while the first still records
    // Open on a new name while recording must finish the first file: it reads as valid at once and
    // holds every frame fed into it.
    const WavContent kept = readWav(first);
    QVERIFY(kept.valid);
    VERIFY_COUNTER_RUN(kept.data, kept.channels, firstFrom, feeder_->framesFed() - firstFrom);

    player.StartRecording();
    const qint64 secondFrom = feeder_->framesFed();
    feeder_->feed(sampleCounter(), 0.5);
    QVERIFY(feeder_->waitUntilFed(Deadline));
    QVERIFY(waitForSound(second, Deadline, 0.5).valid);
    // Close without Stop or Save must still leave the second file complete.
    player.Close();
    const WavContent next = readWav(second);
    QVERIFY(next.valid);
    VERIFY_COUNTER_RUN(next.data, next.channels, secondFrom, feeder_->framesFed() - secondFrom);
}

void MediaPlayerTest::destroyingCompletesTheRecording()
{
    const QString path = newRecording(MidQuality, "destroyed.wav");
    auto player = std::make_unique<TMediaPlayer>();
    player->setFileName(path);
    player->Open();
    player->StartRecording();
    feeder_->feed(sineTone(440), 0.5);
    QVERIFY(feeder_->waitUntilFed(Deadline));
    waitForSound(path, Deadline, 0.45);
    // Destroying the player without Stop, Save or Close must leave a valid file with at least the
    // 0.45 s waited for.
    player.reset();
    const WavContent wav = readWav(path);
    QVERIFY(wav.valid);
    QVERIFY(wav.seconds() >= 0.45);
}

// The disk filling up, played by the process's file size limit (which binds root too).
void MediaPlayerTest::writeErrorStopsCaptureAndFailsSave()
{
    const QString path = newRecording(HighQuality, "full.wav");
    TMediaPlayer player;
    QSignalSpy failed(&player, &TMediaPlayer::recordingFailed);
    player.setFileName(path);
    player.Open();
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Ignoring SIGXFSZ turns a write past the limit into a failed write instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // 44 + 88200 + 2 bytes: the header, half a second of 16-bit stereo at 44100, and half of the
    // next 4-byte frame, so that frame's write fails partway.
    limit.rlim_cur = 44 + 44100 * 4 / 2 + 2; // half a second and half a frame
    setrlimit(RLIMIT_FSIZE, &limit);
    player.StartRecording();
    const qint64 from = feeder_->framesFed();
    feeder_->feed(sampleCounter(), 1.0, false);
    const bool reported = failed.wait(Deadline);
    // Restored before any check, so a failing check does not leave the limit on the rest of the
    // run.
    setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(reported);
    QVERIFY(!failed.first().first().toString().isEmpty());

    const WavContent wav = readWav(path);
    QVERIFY(wav.valid);
    // Exactly 22050 whole frames are kept; the half frame that fit is not counted in the data.
    VERIFY_COUNTER_RUN(wav.data, 2, from, 44100 / 2);
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player.Save());
    player.Close();
    // Close after the failed Save leaves the data as the failure left it.
    QCOMPARE(readWav(path).data, wav.data);
    QVERIFY(feeder_->waitUntilFed(Deadline)); // what the full file did not take is gone

    // The device keeps working: a recording into another file takes what is fed while it runs.
    const QString next = newRecording(HighQuality, "after-full.wav");
    // The same player, after the write error, opens and records a new file normally.
    player.setFileName(next);
    player.Open();
    player.StartRecording();
    const qint64 nextFrom = feeder_->framesFed();
    feeder_->feed(sampleCounter(), 0.5);
    QVERIFY(feeder_->waitUntilFed(Deadline));
    const qint64 fed = feeder_->framesFed() - nextFrom;
    waitForSound(next, Deadline, double(fed) / HighQuality.sampleRate);
    player.Close();
    const WavContent after = readWav(next);
    QVERIFY(after.valid);
    VERIFY_COUNTER_RUN(after.data, 2, nextFrom, fed);
}

void MediaPlayerTest::fullFileWaitsInMemoryForTheNext()
{
    // Half a second of 16-bit stereo at 44100 Hz, in bytes.
    constexpr quint32 HalfSecond = 44100 * 4 / 2;
    const QString first = newRecording(HighQuality, "part1.wav");
    TMediaPlayer player;
    QSignalSpy full(&player, &TMediaPlayer::recordingFileFull);
    QSignalSpy failed(&player, &TMediaPlayer::recordingFailed);
    // 1.2 s fed at 0.5 s per file needs three files: 0.5 + 0.5 + 0.2 s.
    player.setFileDataLimit(HalfSecond);
    player.setFileName(first);
    player.Open();
    QVERIFY(!player.fullRecording());
    player.StartRecording();
    const qint64 before = feeder_->framesFed();
    feeder_->feed(sampleCounter(), 1.2);
    QVERIFY(full.wait(Deadline));
    // Nothing names the next file until the sound is all fed: it waits in memory.
    QVERIFY(feeder_->waitUntilFed(Deadline));
    const qint64 fed = feeder_->framesFed() - before;
    // The waiting capture names the file it completed and the format the next file must have.
    const std::optional<TMediaPlayer::FullRecording> waiting = player.fullRecording();
    QVERIFY(waiting);
    QCOMPARE(waiting->completedFile, first);
    QCOMPARE(waiting->format.channels, HighQuality.channels);
    QCOMPARE(waiting->format.sampleRate, HighQuality.sampleRate);
    // The first file stops at exactly the limit.
    QCOMPARE(readWav(first).data.size(), qsizetype(HalfSecond));

    QStringList files{first};
    // Each continueRecording takes the next file; while more than a file's worth still waits,
    // fullRecording stays set.
    while (player.fullRecording()) {
        files << newRecording(HighQuality, QStringLiteral("part%1.wav").arg(files.size() + 1));
        player.continueRecording(files.last());
        QCOMPARE(player.fileName(), files.last());
    }
    QCOMPARE(files.size(), 3);
    // 2 × HalfSecond / 4 is 44100 frames, the two full files; of about 52920 fed frames the last
    // file must reach about 8820.
    QTRY_VERIFY_WITH_TIMEOUT(readWav(files.last()).frames() >= fed - 2 * HalfSecond / 4, Deadline);
    player.Stop();
    player.Save();
    player.Close();
    QByteArray sound;
    for (const QString& path : files) {
        const WavContent wav = readWav(path);
        QVERIFY(wav.valid);
        sound += wav.data;
    }
    // Joined in order, the files must form one unbroken counter run, with no frame lost or
    // repeated at a file boundary.
    VERIFY_COUNTER_RUN(sound, 2, before, fed);
    QCOMPARE(failed.count(), 0);
}

void MediaPlayerTest::nextFileOfAnotherFormatEndsTheCapture()
{
    const QString first = newRecording(HighQuality, "format1.wav");
    TMediaPlayer player;
    QSignalSpy full(&player, &TMediaPlayer::recordingFileFull);
    QSignalSpy failed(&player, &TMediaPlayer::recordingFailed);
    // A quarter second, 44100 bytes, so 0.5 s fed fills the first file.
    player.setFileDataLimit(44100 * 4 / 4);
    player.setFileName(first);
    player.Open();
    player.StartRecording();
    feeder_->feed(sampleCounter(), 0.5);
    QVERIFY(full.wait(Deadline));
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player.Save()); // the sound has no file yet
    const QString other = newRecording(LowQuality, "format2.wav");
    // A LowQuality file does not match the waiting sound's format: the call throws, the capture
    // ends with recordingFailed, and nothing is written into that file.
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player.continueRecording(other));
    QVERIFY(failed.wait(Deadline));
    QVERIFY(!player.fullRecording());
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player.Save());
    player.Close();
    QVERIFY(readWav(first).valid);
    QCOMPARE(readWav(other).data.size(), 0);
    QVERIFY(feeder_->waitUntilFed(Deadline));
}

void MediaPlayerTest::cannotRecordIntoANonWavFile()
{
    const QString path = dir_.filePath("tone.flac");
    // A FLAC file opens for playing, but recording into it must throw and leave its bytes
    // untouched.
    QVERIFY(makeSound(path, {"-r", "44100", "-c", "1"}));
    const QByteArray before = readFile(path);
    TMediaPlayer player;
    player.setFileName(path);
    player.Open();
    QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player.StartRecording());
    player.Close();
    QCOMPARE(readFile(path), before);
}

void MediaPlayerTest::playsToTheDefaultOutput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("format");
    // The rows cover integer and float WAV encodings plus two compressed types, each at its own
    // rate and channel count.
    QTest::newRow("16-bit stereo wav") << "p16.wav" << QStringList{"-r", "44100", "-c", "2"};
    QTest::newRow("8-bit mono wav") << "p8.wav" << QStringList{"-r", "11025", "-c", "1", "-b", "8"};
    QTest::newRow("32-bit float wav")
        << "pf.wav" << QStringList{"-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point"};
    QTest::newRow("64-bit float wav")
        << "pd.wav" << QStringList{"-r", "8000", "-c", "1", "-b", "64", "-e", "floating-point"};
    QTest::newRow("24-bit wav") << "p24.wav" << QStringList{"-r", "96000", "-c", "2", "-b", "24"};
    QTest::newRow("flac") << "p.flac" << QStringList{"-r", "22050", "-c", "2"};
    QTest::newRow("ogg") << "p.ogg" << QStringList{"-r", "44100", "-c", "2"};
}

void MediaPlayerTest::playsToTheDefaultOutput()
{
    QFETCH(QString, name);
    QFETCH(QStringList, format);
    const QString path = dir_.filePath(name);
    QVERIFY(makeSound(path, format));
    const PcmFormat heard{44100, 2};
    // Records the null sink's monitor as 16-bit stereo at 44100 Hz, so what was heard can be
    // measured.
    MonitorRecorder monitor(server_.environment(), server_.sinkMonitor(), heard);
    QVERIFY(monitor.start());
    // Heard once parec reads the monitor, besides the reader that keeps the source running.
    QTRY_VERIFY_WITH_TIMEOUT(
        server_.pactl({"list", "short", "source-outputs"}).trimmed().count('\n') >= 1, Deadline);
    TMediaPlayer player;
    player.setFileName(path);
    player.Open();
    player.Play();

    // 22050 frames.
    const int onePass = int(0.5 * heard.rate); // a 0.6 s tone is loud for over 0.5 s
    // Passes when more than n × 22050 loud frames were heard and the end has been quiet for over
    // 11025 frames, i.e. the n-th play has finished.
    auto endedAfter = [&](int passes) {
        const Loudness heardSoFar = loudness(monitor.recorded(), 2);
        return heardSoFar.loud > passes * onePass && heardSoFar.quietAtEnd > heard.rate / 4;
    };
    QTRY_VERIFY_WITH_TIMEOUT(endedAfter(1), Deadline);
    // Silence is trimmed first, so the pitch comes from the tone alone.
    const double hertz =
        toneFrequency(trimSilence(firstChannel(monitor.recorded(), 2, 16)), heard.rate);
    QVERIFY2(std::abs(hertz - 440) < 440 * 0.02, qPrintable(QString::number(hertz)));
    QVERIFY(player.isOpen()); // the device stays open at the end

    // Play after the end starts again from the beginning, adding a second loud pass.
    player.Play(); // at the end: from the start again
    QTRY_VERIFY_WITH_TIMEOUT(endedAfter(2), Deadline);
    player.Close();
}

void MediaPlayerTest::savingAPlayedFileChangesNothing()
{
    const QString path = dir_.filePath("saved.wav");
    QVERIFY(makeSound(path, {"-r", "22050", "-c", "1"}));
    const QByteArray before = readFile(path);
    TMediaPlayer player;
    player.setFileName(path);
    player.Open();
    // Play, Stop and Save on a file that was only played must leave its bytes as they were.
    player.Play();
    player.Stop();
    player.Save();
    player.Close();
    QCOMPARE(readFile(path), before);
}

QTEST_GUILESS_MAIN(MediaPlayerTest)
#include "MediaPlayerTest.moc"
