// How a recording ends, through the window against a private PulseAudio server: every file a
// recording completes is listed once under its own name, a failed Record leaves nothing behind,
// names that are taken in any way are passed over, and the window shows each step of Stop.
#include "app/Main.h"
#include "platform/sound/MediaPlayer.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"
#include "tests/session/SessionTestKit.h"
#include "ui/skin/ImagePanel.h"
#include "ui/skin/SkinForm.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace
{
constexpr int Deadline = 20000;
constexpr int FrameBytes = 4; // High quality, the source's own format
// Ctrl+R as the hot key reports it: MOD_CONTROL in the low word, the virtual key above.
constexpr quint32 CtrlR = (quint32('R') << 16) | 0x0002;

quint16 firstCount(const QByteArray& data)
{
    return data.size() < 2 ? 0 : quint16(quint8(data[0]) | quint8(data[1]) << 8);
}
} // namespace

class TestSessionLifecycle : public WindowSoundTest
{
    Q_OBJECT

    void recordFrom(const QString& base)
    {
        setNumberingBase(*w, base);
        w->sRBHigh->setChecked(true);
        w->sBtnRecord->click();
        settle(*w);
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), Deadline);
    }
    // Feeds a second of the counter and waits until the file holds it; the first count fed.
    quint16 feedASecondInto(const QString& path)
    {
        const qint64 before = feeder->framesFed();
        feeder->feed(sampleCounter(), 1.0);
        [&] { QVERIFY(feeder->waitUntilFed(Deadline)); }();
        const qint64 fed = feeder->framesFed();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(readWav(path).frames() >= fed - before, Deadline); }();
        return quint16(before);
    }
    void verifyHoldsTheCounter(const QString& path, quint16 first, qint64 frames)
    {
        const WavContent wav = readWav(path);
        QVERIFY(wav.valid);
        QCOMPARE(qint64(wav.data.size() / FrameBytes), frames);
        QCOMPARE(firstCount(wav.data), first);
        QCOMPARE(counterBreaks(wav.data, 2), 0);
    }

private slots:
    void initTestCase() { useHomeAndServer(); }
    void init() { openWindow(); }

    void cleanup()
    {
        w.reset();
        for (const QString& name : QDir(out.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(outPath(name));
    }

    void aCommandThatEndsTheRecordingListsItsFile_data()
    {
        QTest::addColumn<bool>("byPlay");
        QTest::newRow("Record again") << false;
        QTest::newRow("Play") << true;
    }

    void aCommandThatEndsTheRecordingListsItsFile()
    {
        QFETCH(bool, byPlay);
        const QString first = outPath(QStringLiteral("talk1.wav"));
        recordFrom(outPath(QStringLiteral("talk.wav")));
        const quint16 firstFed = feedASecondInto(first);
        if (byPlay)
            w->sBtnPlay->click();
        else
            w->sBtnRecordClick(); // the hot key: the button is disabled while recording
        settle(*w);

        QCOMPARE(recorded(), QStringList{first});
        verifyHoldsTheCounter(first, firstFed, pulse.sourceFormat().rate);
        if (byPlay) { // shown as after Stop, then playing the file
            verifyIdle();
            QCOMPARE(w->windowTitle(), QStringLiteral("Sonvelle--talk1.wav  Saved!"));
            QVERIFY(!w->sIPPlayStatus->transparent());
        } else {
            QCOMPARE(w->sEdtPath->text(), outPath(QStringLiteral("talk2.wav")));
            QVERIFY(!w->sBtnRecord->isEnabled());
            feedASecondInto(outPath(QStringLiteral("talk2.wav"))); // else Stop leaves no file
            w->sBtnStop->click();
            settle(*w);
            QCOMPARE(recorded(), (QStringList{first, outPath(QStringLiteral("talk2.wav"))}));
        }
    }

    void failedRecordLeavesNothingForStop()
    {
        ModalUser boxes;
        qputenv("PULSE_SERVER", "unix:/nonexistent");
        setNumberingBase(*w, outPath(QStringLiteral("none.wav")));
        w->sBtnRecord->click();
        settle(*w);
        pulse.applyToProcessEnvironment();
        QCOMPARE(boxes.titledTexts(), QStringList{QStringLiteral(
                                          "Error|Init device Error, please rerun this program！")});
        QCOMPARE(w->sEdtPath->text(), outPath(QStringLiteral("none1.wav")));
        QCOMPARE(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());

        w->sBtnStopClick(); // the hot key: the button is disabled
        settle(*w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sonvelle--none1.wav  Saved Error"));
        QVERIFY(recorded().isEmpty());
        verifyIdle();
    }

    void hotKeysWhileTheRecordErrorIsOpenStartNothing()
    {
        int boxes = 0;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++boxes;
            for (int i = 0; i < 4; ++i)
                w->WMHotKey(CtrlR);
            box->accept();
        });
        answer.start();
        qputenv("PULSE_SERVER", "unix:/nonexistent");
        setNumberingBase(*w, outPath(QStringLiteral("none.wav")));
        w->WMHotKey(CtrlR);
        settle(*w);
        pulse.applyToProcessEnvironment();
        QCOMPARE(boxes, 1);
        QVERIFY(QDir(out.path()).isEmpty());
    }

    // What Save-as leaves during a recording: a new base and its name in the path box.
    void saveAsDuringARecordingLeavesStopWithTheRecordedFile()
    {
        const QString recordedFile = outPath(QStringLiteral("talk1.wav"));
        recordFrom(outPath(QStringLiteral("talk.wav")));
        feedASecondInto(recordedFile); // a recording stopped before any sound leaves no file
        setNumberingBase(*w, outPath(QStringLiteral("lecture.wav")));
        w->sBtnStop->click();
        settle(*w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sonvelle--talk1.wav  Saved!"));
        QCOMPARE(recorded(), QStringList{recordedFile});
        QVERIFY(readWav(recordedFile).valid);

        w->sBtnRecord->click();
        settle(*w);
        QCOMPARE(w->sEdtPath->text(), outPath(QStringLiteral("lecture1.wav")));
        w->sBtnStop->click();
        settle(*w);
    }

    void takenNamesArePassedOver_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("dangling link") << false;
        QTest::newRow("link to a file") << true;
    }

    void takenNamesArePassedOver()
    {
        QFETCH(bool, targetExists);
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target.wav"));
        if (targetExists)
            QVERIFY(writeFile(target, QByteArray("keep")));
        QVERIFY(QFile::link(target, outPath(QStringLiteral("s1.wav"))));
        recordFrom(outPath(QStringLiteral("s.wav")));
        QCOMPARE(w->sEdtPath->text(), outPath(QStringLiteral("s2.wav")));
        feedASecondInto(outPath(QStringLiteral("s2.wav"))); // else Stop leaves no file
        w->sBtnStop->click();
        settle(*w);
        QCOMPARE(recorded(), QStringList{outPath(QStringLiteral("s2.wav"))});
        if (targetExists)
            QCOMPARE(readFile(target), QByteArray("keep"));
        else
            QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(outPath(QStringLiteral("s1.wav"))).isSymLink());
    }

    // "  Saving...!" is on the screen while the file is saved: the window's events run
    // between it and "  Saved!".
    void stopShowsSavingWhileItSaves()
    {
        recordFrom(outPath(QStringLiteral("slow.wav")));
        feedASecondInto(outPath(QStringLiteral("slow1.wav"))); // else Stop leaves no file
        QStringList seen;
        connect(w.get(), &QWidget::windowTitleChanged, this, [&](const QString& title) {
            seen << title;
            if (title.endsWith(QLatin1String("  Saving...!")))
                QMetaObject::invokeMethod(
                    this, [&] { seen << QStringLiteral("events ran"); }, Qt::QueuedConnection);
        });
        w->sBtnStop->click();
        settle(*w);
        QCOMPARE(seen, (QStringList{QStringLiteral("Sonvelle--slow1.wav  Saving...!"),
                                    QStringLiteral("events ran"),
                                    QStringLiteral("Sonvelle--slow1.wav  Saved!")}));
    }
};

QTEST_MAIN(TestSessionLifecycle)
#include "tst_session_lifecycle.moc"
