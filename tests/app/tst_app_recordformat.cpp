// 选项 ▸ 录音格式 against a private sound server: its entries, what picking one stores, what a
// stored value checks, and a recording in every format and quality that decodes to the tone
// it was fed, under the format's numbered name.
#include "platform/sound/MediaPlayer.h"
#include "settings/OPerateRegistry.h"
#include "tests/harness/DecodedSound.h"
#include "tests/harness/SoundChecks.h"
#include "tests/session/SessionTestKit.h"
#include "ui/skin/SkinForm.h"

#include <QActionGroup>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>

#include <csignal>

#include <cmath>

class TestRecordFormat : public WindowSoundTest
{
    Q_OBJECT

    QMenu* formatMenu() const { return w->findChild<QMenu*>(QStringLiteral("RecordFormat1")); }
    // Object names of the checked actions, in menu order; the group is exclusive, so a correct
    // menu yields one name.
    QStringList checkedEntries() const
    {
        QStringList names;
        for (QAction* a : formatMenu()->actions())
            if (a->isChecked())
                names << a->objectName();
        return names;
    }
    QAction* entry(const QString& name) const
    {
        // Only the menu's direct children are searched.
        return formatMenu()->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    }

    // Opens the window on dir's "Sonvelle.wav" and records in the quality and the format
    // (the objects' names); the capture runs on return.
    void startRecording(const QTemporaryDir& dir, const QString& quality, const QString& format)
    {
        openWindow();
        // The numbering base is set before the quality and format are picked, and the record
        // button is pressed last.
        setNumberingBase(*w, dir.filePath(QStringLiteral("Sonvelle.wav")));
        w->findChild<QRadioButton*>(quality)->click();
        // Triggering the entry also stores the format in settings, as pickingStoresTheChoice
        // shows.
        entry(format)->trigger();
        w->sBtnRecord->click();
        settle(*w);
        // Capture can take a while to begin on the sound server, hence the 20-second limit.
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), 20000);
    }
    void feedTone(double hertz, double seconds)
    {
        // Queues the tone for the given length, then blocks up to 20 s until all of it has been
        // fed.
        feeder->feed(sineTone(hertz), seconds);
        QVERIFY(feeder->waitUntilFed(20000));
    }

private slots:
    void initTestCase() { useHomeAndServer(); }
    // With the registry file removed, each test starts with nothing stored.
    void init() { QFile::remove(registryFileName()); }
    // Destroying the window after each test also ends any recording it had left.
    void cleanup() { w.reset(); }

    void entriesInTheirOrder()
    {
        openWindow();
        QVERIFY(formatMenu());
        QCOMPARE(formatMenu()->title(), QStringLiteral("录音格式"));
        QStringList texts, names;
        for (QAction* a : formatMenu()->actions()) {
            texts << a->text();
            names << a->objectName();
            QVERIFY(a->isCheckable());
            QVERIFY(a->actionGroup() && a->actionGroup()->isExclusive());
        }
        QCOMPARE(texts,
                 (QStringList{"WAV（不压缩）", "FLAC（无损压缩）", "Opus", "MP3", "Ogg Vorbis"}));
        QCOMPARE(names, (QStringList{"FormatWav1", "FormatFlac1", "FormatOpus1", "FormatMp31",
                                     "FormatOgg1"}));
        // With nothing stored, WAV is the checked entry.
        QCOMPARE(checkedEntries(), QStringList{"FormatWav1"});
    }

    void storedValueChecksItsEntry_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        // Empty, unknown ("aiff") and wrongly cased ("Flac") values all check WAV; the match is
        // case-sensitive.
        QTest::newRow("empty") << ""
                               << "FormatWav1";
        QTest::newRow("flac") << "flac"
                              << "FormatFlac1";
        QTest::newRow("opus") << "opus"
                              << "FormatOpus1";
        QTest::newRow("mp3") << "mp3"
                             << "FormatMp31";
        QTest::newRow("ogg") << "ogg"
                             << "FormatOgg1";
        QTest::newRow("unknown") << "aiff"
                                 << "FormatWav1";
        QTest::newRow("other case") << "Flac"
                                    << "FormatWav1";
    }

    // Checked from the stored value; one no format has reads as WAV and stays in the file.
    void storedValueChecksItsEntry()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        SetRecordFormat(stored);
        openWindow();
        QCOMPARE(checkedEntries(), QStringList{name});
        // Opening the window leaves the stored value as it was, even one no entry matches.
        QCOMPARE(GetRecordFormat(), stored);
    }

    void pickingStoresTheChoice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("WAV") << "FormatWav1"
                             << "";
        QTest::newRow("FLAC") << "FormatFlac1"
                              << "flac";
        QTest::newRow("Opus") << "FormatOpus1"
                              << "opus";
        QTest::newRow("MP3") << "FormatMp31"
                             << "mp3";
        QTest::newRow("Ogg Vorbis") << "FormatOgg1"
                                    << "ogg";
    }

    // Picked, stored, and checked again by the next start of the window.
    void pickingStoresTheChoice()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        // "elsewhere" differs from every row's value, including WAV's empty one, so a pick that
        // stored nothing would still fail.
        SetRecordFormat(QStringLiteral("elsewhere"));
        openWindow();
        entry(name)->trigger();
        QCOMPARE(GetRecordFormat(), stored);
        QCOMPARE(checkedEntries(), QStringList{name});
        // Destroying and reopening the window makes the check rest on what was read back from
        // settings.
        w.reset();
        openWindow();
        QCOMPARE(checkedEntries(), QStringList{name});
    }

    void recordsInTheFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("quality");
        // Three qualities times four compressed formats gives 12 rows; WAV is not among them.
        for (const char* q : {"sRBHigh", "sRBMid", "sRBLow"}) {
            QTest::addRow("FLAC %s", q) << "FormatFlac1"
                                        << ".flac" << q;
            QTest::addRow("Opus %s", q) << "FormatOpus1"
                                        << ".opus" << q;
            QTest::addRow("MP3 %s", q) << "FormatMp31"
                                       << ".mp3" << q;
            QTest::addRow("Ogg Vorbis %s", q) << "FormatOgg1"
                                              << ".ogg" << q;
        }
    }

    // Numbered on from the WAV already there, listed, captioned, and decoding to the tone.
    void recordsInTheFormat()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, quality);
        QTemporaryDir dir;
        // An empty file numbered 1 with the .wav extension makes the new recording take number 2,
        // even though its extension differs.
        QFile taken(dir.filePath(QStringLiteral("Sonvelle1.wav")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        startRecording(dir, quality, name);
        const QString file = dir.filePath(QStringLiteral("Sonvelle2") + extension);
        // The path field names the target file before any sound has been fed.
        QCOMPARE(w->sEdtPath->text(), file);
        feedTone(440, 1.0);
        w->sBtnStop->click();
        settle(*w);
        // Exactly this one file is recorded; on failure, the caption is shown.
        QVERIFY2(recorded() == QStringList{file}, qPrintable(w->sFrmMain->caption()));
        QCOMPARE(w->sFrmMain->caption(),
                 QStringLiteral("Sonvelle--Sonvelle2") + extension + QStringLiteral("  Saved!"));
        const DecodedSound d = decodeSound(file);
        QVERIFY(d.opened);
        // At least 0.98 s of the 1.0 s fed must decode.
        QVERIFY2(d.seconds() >= 0.98, qPrintable(QString::number(d.seconds())));
        const double hz = toneFrequency(d.first, d.rate);
        // A 3 % tolerance allows 440 ± 13.2 Hz, from 426.8 to 453.2 Hz.
        QVERIFY2(std::abs(hz - 440) < 440 * 0.03, qPrintable(QString::number(hz)));
    }

    void pauseAndResumeLeaveNoGap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        // For example, FLAC's 4096 samples are about 0.093 s, MP3's 1152 about 0.026 s, and
        // Vorbis's 2048 about 0.046 s.
        QTest::addColumn<double>("frame"); // one codec frame at 44.1 kHz, in seconds
        QTest::newRow("FLAC") << "FormatFlac1"
                              << ".flac" << 4096.0 / 44100;
        QTest::newRow("Opus") << "FormatOpus1"
                              << ".opus" << 0.02;
        QTest::newRow("MP3") << "FormatMp31"
                             << ".mp3" << 1152.0 / 44100;
        QTest::newRow("Ogg Vorbis") << "FormatOgg1"
                                    << ".ogg" << 2048.0 / 44100;
    }

    // 0.5 s of the tone, a pause while 880 Hz is fed, 0.5 s more after the resume: the file
    // holds the second of 440 Hz, no more and no less, and none of what the pause left out.
    void pauseAndResumeLeaveNoGap()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(double, frame);
        QTemporaryDir dir;
        startRecording(dir, QStringLiteral("sRBHigh"), name);
        feedTone(440, 0.5);
        w->sBtnPause->click();
        settle(*w);
        // Capture has to have stopped before the 880 Hz tone is fed, so that all of it falls
        // inside the pause.
        QTRY_VERIFY_WITH_TIMEOUT(!capturing(), 20000);
        feedTone(880, 0.3);
        w->sBtnPause->click();
        settle(*w);
        // Capture has to be running again before the last 440 Hz half-second is fed, or part of it
        // would be missed.
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), 20000);
        feedTone(440, 0.5);
        w->sBtnStop->click();
        settle(*w);

        const DecodedSound d = decodeSound(dir.filePath(QStringLiteral("Sonvelle1") + extension));
        QVERIFY(d.opened);
        // The allowed error is one frame plus 0.03 s; for FLAC that is 1.0 ± 0.123 s, for Opus 1.0
        // ± 0.05 s.
        QVERIFY2(std::abs(d.seconds() - 1.0) <= frame + 0.03,
                 qPrintable(QString::number(d.seconds())));
        const double hz = toneFrequency(d.first, d.rate);
        // If 880 Hz had been recorded, the measured tone would fall outside the 13.2 Hz window.
        QVERIFY2(std::abs(hz - 440) < 440 * 0.03, qPrintable(QString::number(hz)));
    }

    void lostServerIsARecordError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("FLAC") << "FormatFlac1"
                              << ".flac";
        QTest::newRow("Opus") << "FormatOpus1"
                              << ".opus";
        QTest::newRow("MP3") << "FormatMp31"
                             << ".mp3";
        QTest::newRow("Ogg Vorbis") << "FormatOgg1"
                                    << ".ogg";
    }

    // The sound server killed mid-recording: "Record Error" at once, and the file, listed,
    // decodes to what was captured before.
    void lostServerIsARecordError()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QTemporaryDir dir;
        startRecording(dir, QStringLiteral("sRBHigh"), name);
        feedTone(440, 0.5);
        const QString file = dir.filePath(QStringLiteral("Sonvelle1") + extension);
        // The file has to decode to at least 0.4 s before the kill, so there is captured sound to
        // check afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(decodeSound(file).seconds() >= 0.4, 20000);
        // The spy is attached before the kill, so the failure signal cannot be missed.
        QSignalSpy failed(w->MPRec, &TMediaPlayer::recordingFailed);
        // kill returns 0 only when the signal was sent; SIGKILL gives the server no chance to
        // close its clients.
        QVERIFY(::kill(pid_t(pulse.pid()), SIGKILL) == 0);
        QVERIFY(failed.wait(20000));
        // The title must show the error within 1000 ms of the failure signal.
        QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(),
                                  QStringLiteral("Sonvelle--Sonvelle1") + extension +
                                      QStringLiteral("  Record Error"),
                                  1000);
        QCOMPARE(recorded(), QStringList{file});
        // The sound captured before the kill can still be decoded while the window is open.
        QVERIFY(decodeSound(file).seconds() >= 0.4);
        w.reset(); // completes the file
        QVERIFY(decodeSound(file).seconds() >= 0.4);

        // The server and the feeder are shared by every test, so both are rebuilt here: the feeder
        // is dropped, the server is restarted, and a new feeder is made on its fifo and format.
        feeder.reset();
        pulse.stop();
        QString error;
        QVERIFY2(pulse.start(&error), qPrintable(error));
        feeder = std::make_unique<PcmFeeder>(pulse.fifoPath(), pulse.sourceFormat());
    }
};

QTEST_MAIN(TestRecordFormat)
#include "tst_app_recordformat.moc"
