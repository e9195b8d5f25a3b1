// What a user sees of a recording that goes wrong, or of a command the window's state does not
// allow: the real program on a private X display and a private PulseAudio server.
#include "tests/e2e/WindowProbe.h"
#include "tests/harness/SettingsFile.h"
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

namespace
{
constexpr int Deadline = 20000;

// Where the window's controls are, in window coordinates.
constexpr QPoint MidButton{30, 248};
constexpr QRect MidButtonArea{24, 240, 20, 17};
} // namespace

class TestE2eSession : public SoundAppTest
{
    Q_OBJECT

    QTemporaryDir shots;

    void click(QPoint at) { clickIn(*app, at); }
    QImage window() { return windowShot(*app, shots); }
    bool indicatorShown() { return playIndicatorLit(*app, shots); }
    bool errorBoxShown() const
    {
        return !app->xdotool({"search", "--onlyvisible", "--name", "^Error$"}).isEmpty();
    }

private slots:
    void initTestCase() { startDisplay(); }

    void init() { startSoundAndProgram(1); }

    void cleanup()
    {
        if (pulse)
            ::kill(pid_t(pulse->pid()), SIGCONT);
        endSoundAndProgram();
    }

    // Record, Stop, Play, then Pause: a played file is never recorded into, and the clock has
    // no recording to count.
    void pauseAfterPlayLeavesTheSavedFileAlone()
    {
        QVERIFY(app->start());
        startRecording();
        feed(sineTone(440), 1.0);
        QVERIFY(waitUntil([&] { return readWav(recording(1)).seconds() >= 0.95; }, Deadline));
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
        const QByteArray saved = readFile(recording(1));

        click(PlayButton);
        QVERIFY(waitUntil([&] { return indicatorShown(); }, Deadline));
        app->key(QStringLiteral("ctrl+p"));
        feed(sineTone(880), 2.0);
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
        QCOMPARE(readFile(recording(1)), saved);
        QVERIFY(!QFile::exists(recording(2)));
    }

    void lostServerIsShownAtOnce()
    {
        QVERIFY(app->start());
        startRecording();
        feed(sineTone(440), 1.0);
        QVERIFY(waitUntil([&] { return readWav(recording(1)).seconds() >= 0.95; }, Deadline));
        QElapsedTimer sinceKill;
        sinceKill.start();
        QVERIFY(::kill(pid_t(pulse->pid()), SIGKILL) == 0);
        QVERIFY(
            app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Record Error"), Deadline));
        QVERIFY2(sinceKill.elapsed() <= 1000, qPrintable(QString::number(sinceKill.elapsed())));
        const WavContent wav = readWav(recording(1));
        QVERIFY(wav.valid);
        QVERIFY(wav.seconds() >= 0.95);
    }

    // A server that takes the connection and then never answers: Record gives up in time and
    // the window answers meanwhile.
    void hungServerGivesTheRecordErrorInTime()
    {
        QVERIFY(app->start());
        const QImage before = window().copy(MidButtonArea);
        QVERIFY(::kill(pid_t(pulse->pid()), SIGSTOP) == 0);
        QElapsedTimer sinceKey;
        sinceKey.start();
        app->key(QStringLiteral("ctrl+r"));
        click(MidButton);
        QElapsedTimer sinceClick;
        sinceClick.start();
        QVERIFY(waitUntil([&] { return window().copy(MidButtonArea) != before; }, 3000));
        QVERIFY2(sinceClick.elapsed() <= 500, qPrintable(QString::number(sinceClick.elapsed())));
        QVERIFY(waitUntil([&] { return errorBoxShown(); }, Deadline));
        QVERIFY2(sinceKey.elapsed() <= 3000, qPrintable(QString::number(sinceKey.elapsed())));
        QVERIFY(!QFile::exists(recording(1)));
    }

    // Record keys while Record's error box is open start no further Record: after the box,
    // Stop is the next command carried out, with nothing left to save.
    void failedRecordLeavesNothing()
    {
        pulse->stop();
        QVERIFY(app->start());
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY(waitUntil([&] { return errorBoxShown(); }, Deadline));
        for (int i = 0; i < 4; ++i)
            app->key(QStringLiteral("ctrl+r"));
        const QString box = app->xdotool({"search", "--onlyvisible", "--name", "^Error$"});
        app->xdotool({"key", "--window", box, "Return"});
        QVERIFY(waitUntil([&] { return !errorBoxShown(); }, Deadline));
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(
            app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved Error"), Deadline));
        QVERIFY(!errorBoxShown());
        QCOMPARE(QDir(app->programDirectory()).entryList({QStringLiteral("*.wav")}), QStringList());
    }

    // A FIFO never opens for reading while nobody writes to it; Play must not wait for it.
    void playingAFifoLeavesTheWindowAnswering()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("x.wav"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(writeSettingsFile(app->home(), "\"Quality\"=dword:00000001\n\"FilePath\"=\"" +
                                                   fifo.toUtf8() + "\""));
        QVERIFY(app->start());
        click(PlayButton);
        QElapsedTimer sinceKey;
        sinceKey.start();
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--x.wav  Saved Error"), Deadline));
        QVERIFY2(sinceKey.elapsed() <= 1000, qPrintable(QString::number(sinceKey.elapsed())));
        QVERIFY(!indicatorShown());
    }
};

QTEST_GUILESS_MAIN(TestE2eSession)
#include "tst_e2e_session.moc"
