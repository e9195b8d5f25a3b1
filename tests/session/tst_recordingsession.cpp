// Record, Pause, Stop, the clock and the Play button in the window, against a private
// PulseAudio server.
#include "app/Main.h"
#include "app/RemoteCommand.h"
#include "platform/sound/MediaPlayer.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"
#include "tests/session/SessionTestKit.h"
#include "ui/skin/ImagePanel.h"
#include "ui/skin/SkinForm.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace
{
// Milliseconds that each wait in this file gives the sound server, the feeder and the file to
// catch up.
constexpr int Deadline = 20000;
} // namespace

// Each test gets a new window from init, and cleanup destroys it, so no window state carries over.
// The private server, the home and the output folder are set up once and shared, so tests that
// write there use names no other test uses.
class TestRecordingSession : public WindowSoundTest
{
    Q_OBJECT

    void setBase(const QString& base) { setNumberingBase(*w, base); }

    // Moves the generator into the feeder and fails the test unless every frame has gone into the
    // server's input within Deadline.
    void feed(PcmGenerator signal, double seconds)
    {
        feeder->feed(std::move(signal), seconds);
        QVERIFY(feeder->waitUntilFed(Deadline));
    }

    // Polls the WAV file until it holds at least `seconds` of sound. Callers ask for a little less
    // than they fed (0.95 for 1.0), so frames still buffered at that moment do not fail the wait.
    void waitForSound(const QString& path, double seconds)
    {
        QTRY_VERIFY_WITH_TIMEOUT(readWav(path).seconds() >= seconds, Deadline);
    }

private slots:
    // Starts the server once for the whole run and points HOME and XDG_CONFIG_HOME at the
    // temporary home, so the window reads and writes its settings there.
    void initTestCase() { useHomeAndServer(); }
    void init() { openWindow(); }

    // The window is destroyed after each test, so the next one starts idle.
    void cleanup() { w.reset(); }

    // With the base talk.wav and its counter at zero, Record writes talk1.wav. Stop comes only
    // after the file holds 0.95 s, because a recording stopped before any sound arrives leaves no
    // file.
    void recordThenStopSavesAndLists()
    {
        setBase(outPath(QStringLiteral("talk.wav")));
        w->sRBHigh->setChecked(true);
        w->sBtnRecord->click();
        settle(*w);
        QCOMPARE(w->sEdtPath->text(), outPath(QStringLiteral("talk1.wav")));
        QVERIFY(!w->sBtnRecord->isEnabled());
        QVERIFY(w->sBtnPause->isEnabled());
        QVERIFY(w->sBtnStop->isEnabled());
        QVERIFY(w->iTmrRecTime->isActive());
        // Waits until the server reports an uncorked recording stream; sound fed before that would
        // not reach the file.
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), Deadline);
        feed(sineTone(440), 1.0);
        waitForSound(outPath(QStringLiteral("talk1.wav")), 0.95);
        w->sBtnStop->click();
        settle(*w);

        verifyIdle();
        QCOMPARE(w->windowTitle(), QStringLiteral("Sonvelle--talk1.wav  Saved!"));
        // The skin's caption must match the window title.
        QCOMPARE(w->sFrmMain->caption(), w->windowTitle());
        QCOMPARE(w->sMMRecorded->toPlainText(), outPath(QStringLiteral("talk1.wav")));
        QVERIFY(readWav(outPath(QStringLiteral("talk1.wav"))).valid);
    }

    // Toggles that arrive at once (sonvelle --toggle from several scripts) alternate in the
    // order they came, each on the state the one before it left: the last state follows
    // their number, and a recording stopped before any sound came leaves no file.
    void toggleStormAlternates_data()
    {
        QTest::addColumn<int>("toggles");
        QTest::newRow("6 toggles") << 6;
        QTest::newRow("25 toggles") << 25;
    }

    // Each toggle acts on the state the previous one left, so an odd count ends recording and an
    // even count ends idle. With 6 toggles, three recordings start and stop before any sound, so
    // no file and no list entry remain.
    void toggleStormAlternates()
    {
        QFETCH(int, toggles);
        QTemporaryDir dir;
        setBase(dir.filePath(QStringLiteral("storm.wav")));
        w->sRBHigh->setChecked(true);
        for (int i = 0; i < toggles; ++i)
            w->runRemoteCommand(RemoteCommand::Toggle);
        settle(*w);
        if (toggles % 2 == 0) {
            verifyIdle();
            QVERIFY2(w->windowTitle().endsWith(QStringLiteral("没有录到声音，未保存")),
                     qPrintable(w->windowTitle()));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
            QVERIFY(recorded().isEmpty());
            return;
        }
        // Odd count: the last toggle started a recording, and sEdtPath names its file, which is
        // the only one expected to survive.
        QVERIFY(w->sBtnStop->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), Deadline);
        const QString last = w->sEdtPath->text();
        feed(sineTone(440), 1.0);
        waitForSound(last, 0.95);
        // One more toggle makes the count even and stops the recording that now holds sound.
        w->runRemoteCommand(RemoteCommand::Toggle);
        settle(*w);
        verifyIdle();
        QCOMPARE(w->windowTitle(),
                 QStringLiteral("Sonvelle--%1  Saved!").arg(QFileInfo(last).fileName()));
        // The one file left is the one with the sound; it is what the list shows.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(last).fileName()});
        QCOMPARE(recorded(), QStringList{last});
        QVERIFY(readWav(last).seconds() >= 0.95);
    }

    // Numbering skips names that are taken: with talk1.wav and talk2.wav present, two recordings
    // go to talk3.wav and talk4.wav. The base song.mp3 still gives song1.wav.
    void numbering_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("talk.wav") << "talk.wav" << QStringList{"talk1.wav", "talk2.wav"}
                                  << QStringList{"talk3.wav", "talk4.wav"};
        QTest::newRow("song.mp3") << "song.mp3" << QStringList{} << QStringList{"song1.wav"};
    }

    void numbering()
    {
        QFETCH(QString, base);
        QFETCH(QStringList, present);
        QFETCH(QStringList, written);
        QTemporaryDir dir;
        for (const QString& name : present)
            QVERIFY(writeFile(dir.filePath(name), QByteArray("x")));
        w->sEdtPath->setText(dir.filePath(base));
        w->iFileName->setText(dir.filePath(base));
        for (const QString& name : written) {
            w->sBtnRecordClick();
            settle(*w);
            QCOMPARE(w->sEdtPath->text(), dir.filePath(name));
            // The file exists as soon as Record has settled, before any sound has come.
            QVERIFY(QFile::exists(dir.filePath(name)));
            // Some sound: a recording stopped before any came leaves no file.
            QTRY_VERIFY_WITH_TIMEOUT(capturing(), Deadline);
            feed(sineTone(440), 0.2);
            waitForSound(dir.filePath(name), 0.15);
            w->sBtnStopClick();
            settle(*w);
            QCOMPARE(w->windowTitle(), QStringLiteral("Sonvelle--%1  Saved!").arg(name));
        }
        // One line per saved recording: two recordings give two lines.
        QCOMPARE(w->sMMRecorded->toPlainText().split(QLatin1Char('\n')).size(), written.size());
    }

    // missing-folder does not exist, so the file cannot be created. Record shows the device error
    // box, which ModalUser answers, and the window goes back to idle.
    void failedRecordShowsTheErrorAndStaysIdle()
    {
        ModalUser boxes;
        setBase(outPath(QStringLiteral("missing-folder/take.wav")));
        w->sBtnRecordClick();
        settle(*w);
        QCOMPARE(boxes.titledTexts(), QStringList{QStringLiteral(
                                          "Error|Init device Error, please rerun this program！")});
        verifyIdle();
    }

    // With nothing recorded, Stop only sets the caption to Saved Error under the default name
    // Sonvelle.wav; the path, the list and the clock text stay as they were.
    void stopWhileIdleOnlyChangesTheCaption()
    {
        const QString pathBefore = w->sEdtPath->text();
        w->sBtnStopClick();
        settle(*w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sonvelle--Sonvelle.wav  Saved Error"));
        verifyIdle();
        QCOMPARE(w->sEdtPath->text(), pathBefore);
        QVERIFY(w->sMMRecorded->toPlainText().isEmpty());
        QVERIFY(w->iRecTime->text().isEmpty());
    }

    void pauseWhileIdleChangesNothing()
    {
        // Gives the clock's tag, which Record sets to 0, a count of 7; an idle Pause must neither
        // start the clock nor show any count.
        w->iTmrRecTime->setProperty("tag", 7);
        w->sBtnPauseClick();
        settle(*w);
        QVERIFY(!w->iTmrRecTime->isActive());
        QVERIFY(w->iRecTime->text().isEmpty());
        QVERIFY(!w->MPRec->isOpen());
    }

    // The timer slot is called directly, so the count reaches 2 without waiting two seconds. Pause
    // stops the clock and shows Paused, a second Pause resumes at 2, and one more tick shows 3.
    void clockCountsAndPauseShowsPaused()
    {
        setBase(outPath(QStringLiteral("clock.wav")));
        w->sBtnRecordClick();
        settle(*w);
        QCOMPARE(w->iTmrRecTime->property("tag").toInt(), 0);
        w->iTmrRecTimeTimer();
        w->iTmrRecTimeTimer();
        QCOMPARE(w->iRecTime->text(), QStringLiteral("2"));
        w->sBtnPauseClick();
        settle(*w);
        QVERIFY(!w->iTmrRecTime->isActive());
        QCOMPARE(w->iRecTime->text(), QStringLiteral("Paused"));
        w->sBtnPauseClick();
        settle(*w);
        QVERIFY(w->iTmrRecTime->isActive());
        QCOMPARE(w->iRecTime->text(), QStringLiteral("2"));
        w->iTmrRecTimeTimer();
        QCOMPARE(w->iRecTime->text(), QStringLiteral("3"));
        w->sBtnStopClick();
        settle(*w);
        QCOMPARE(w->iRecTime->text(), QStringLiteral("3")); // Stop leaves the count shown
    }

    void failedSaveIsReportedAndNotListed()
    {
        setBase(outPath(QStringLiteral("gone.wav")));
        w->sBtnRecordClick();
        settle(*w);
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), Deadline);
        // The recording's folder entry disappears, and with it the way to keep the file.
        QVERIFY(QFile::remove(outPath(QStringLiteral("gone1.wav"))));
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("gone1.wav")));
        feed(sineTone(440), 0.5);
        w->sBtnStopClick();
        settle(*w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sonvelle--gone1.wav  Saved Error"));
        QVERIFY(w->sMMRecorded->toPlainText().isEmpty());
        QVERIFY(w->sBtnRecord->isEnabled());
        // Removes the folder so gone1.wav does not stay behind in the shared output folder.
        QDir(out.path()).rmdir(QStringLiteral("gone1.wav"));
    }

    // sox writes a 3 s stereo 440 Hz tone at half volume. The first Play press must be heard on
    // the sink's monitor, and the second must stop playback and close the player.
    void playPlaysTheCurrentFileAndTheNextPressStops()
    {
        const QString path = outPath(QStringLiteral("tone.wav"));
        QProcess sox;
        sox.start(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                                          "3", "sine", "440", "vol", "0.5"});
        QVERIFY(sox.waitForFinished(10000) && sox.exitCode() == 0);
        // Records what the private server's sink plays, in the default PcmFormat.
        MonitorRecorder monitor(pulse.environment(), pulse.sinkMonitor(), PcmFormat{});
        QVERIFY(monitor.start());
        w->sEdtPath->setText(path);
        w->sBtnPlayClick();
        settle(*w);
        QVERIFY(!w->sIPPlayStatus->transparent());
        // 44100 / 2 = 22050 loud frames, half a second at this rate, before Play is pressed again.
        QTRY_VERIFY_WITH_TIMEOUT(loudness(monitor.recorded(), 2).loud > 44100 / 2, Deadline);
        w->sBtnPlayClick();
        settle(*w);
        QVERIFY(w->sIPPlayStatus->transparent());
        QVERIFY(!w->MPRec->isOpen());
        const QList<double> heard = trimSilence(firstChannel(monitor.stop(), 2, 16));
        const double hertz = toneFrequency(heard, 44100);
        // 2% of 440 Hz is 8.8 Hz, so the heard tone must lie between 431.2 and 448.8 Hz.
        QVERIFY2(std::abs(hertz - 440) < 440 * 0.02, qPrintable(QString::number(hertz)));
    }

    // A path with no file behind it leaves the play indicator hidden and opens no message box.
    void playOfAMissingFileKeepsTheIndicatorHidden()
    {
        ModalUser boxes;
        w->sEdtPath->setText(outPath(QStringLiteral("nothing-here.wav")));
        w->sBtnPlayClick();
        settle(*w);
        QVERIFY(w->sIPPlayStatus->transparent());
        QVERIFY(boxes.titledTexts().isEmpty());
    }
};

QTEST_MAIN(TestRecordingSession)
#include "tst_recordingsession.moc"
