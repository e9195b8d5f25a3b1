// The recorder's 选项 ▸ Wav->Mp3 on a private display: with no encoder of the user's own beside
// the program it opens sonvelle-encoder's window with the session's recordings; with one, that
// one starts instead.
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/SettingsFile.h"
#include "tests/harness/XServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace
{
constexpr int Deadline = 20000;
// Where 选项 sits in the window of the stored skin; Wav->Mp3 is its first entry.
const QString optionsMenuX = QStringLiteral("113");
const QString optionsMenuY = QStringLiteral("32");
} // namespace

class TestE2eEncoder : public QObject
{
    Q_OBJECT

    XServer x;
    std::unique_ptr<PulseServer> pulse;
    std::unique_ptr<AppUnderTest> app;
    qint64 encoderPid = 0;

    QString encoderWindow() const
    {
        return app->xdotool({"search", "--onlyvisible", "--name", "^Sonvelle 编码器$"});
    }

    void clickWavMp3()
    {
        const QString pid = QString::number(app->pid());
        app->xdotool(
            {"mousemove", "--window", app->windowId(), optionsMenuX, optionsMenuY, "click", "1"});
        // The menu's popup is a second window of the program.
        QVERIFY(waitUntil([&] {
            return app->xdotool({"search", "--onlyvisible", "--pid", pid}).split('\n').size() > 1;
        }));
        app->key(QStringLiteral("Down"));
        app->key(QStringLiteral("Return"));
    }

    QStringList commandLineOf(qint64 pid) const
    {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList args;
        for (const QByteArray& arg : file.readAll().split('\0'))
            args << QString::fromLocal8Bit(arg);
        args.removeLast(); // after the final NUL
        return args;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(x.start(&error), qPrintable(error));
    }

    void init()
    {
        pulse = std::make_unique<PulseServer>();
        QString error;
        QVERIFY2(pulse->start(&error), qPrintable(error));
        app = std::make_unique<AppUnderTest>(pulse->environment(x.environment()));
        // Only what the test puts beside the program, never an installed copy.
        app->environment().insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        QVERIFY(QFile::copy(QStringLiteral(SONVELLE_ENCODER_EXECUTABLE),
                            app->programDirectory() + QStringLiteral("sonvelle-encoder")));
    }

    void cleanup()
    {
        if (encoderPid > 0)
            ::kill(pid_t(encoderPid), SIGTERM);
        encoderPid = 0;
        app.reset();
        pulse.reset();
    }

    void cleanupTestCase() { x.stop(); }

    void opensTheEncoderWindowWithTheRecordings()
    {
        QVERIFY(writeSettingsFile(app->home(), "\"Quality\"=dword:00000003"));
        QVERIFY(app->start());
        PcmFeeder feeder(pulse->fifoPath(), pulse->sourceFormat());
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY(waitUntil(
            [&] { return pulse->recordingStreams().contains(QLatin1String("Corked: no")); },
            Deadline));
        feeder.feed(sineTone(440), 0.5);
        QVERIFY(feeder.waitUntilFed(Deadline));
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
        QVERIFY(encoderWindow().isEmpty());

        clickWavMp3();
        QString window;
        QVERIFY(waitUntil([&] { return !(window = encoderWindow()).isEmpty(); }, Deadline));
        encoderPid = app->xdotool({"getwindowpid", window.section('\n', 0, 0)}).toLongLong();
        QCOMPARE(commandLineOf(encoderPid),
                 (QStringList{app->programDirectory() + "sonvelle-encoder", "--window", "--",
                              app->programDirectory() + "Sonvelle1.wav"}));
    }

    // The encoder opens with the window's list of recordings, so it shows the list from
    // outside: a recording ended by Record (the hot key) and one ended by Play are both on it.
    void recordingsEndedByRecordAndPlayAreListed()
    {
        QVERIFY(writeSettingsFile(app->home(), "\"Quality\"=dword:00000003"));
        QVERIFY(app->start());
        PcmFeeder feeder(pulse->fifoPath(), pulse->sourceFormat());
        auto capturing = [&] {
            return pulse->recordingStreams().contains(QLatin1String("Corked: no"));
        };
        // Some sound in each: a recording ended before any came leaves no file.
        const auto feedSome = [&](const QString& file) {
            feeder.feed(sineTone(440), 0.3);
            QVERIFY(feeder.waitUntilFed(Deadline));
            QVERIFY(waitUntil([&] { return QFileInfo(file).size() > 44; }, Deadline));
        };
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY(waitUntil(capturing, Deadline));
        feedSome(app->programDirectory() + "Sonvelle1.wav");
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY(waitUntil(
            [&] { return QFile::exists(app->programDirectory() + "Sonvelle2.wav") && capturing(); },
            Deadline));
        feedSome(app->programDirectory() + "Sonvelle2.wav");
        app->xdotool({"mousemove", "--window", app->windowId(), "108", "315", "click", "1"});
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle2.wav  Saved!")));

        clickWavMp3();
        QString window;
        QVERIFY(waitUntil([&] { return !(window = encoderWindow()).isEmpty(); }, Deadline));
        encoderPid = app->xdotool({"getwindowpid", window.section('\n', 0, 0)}).toLongLong();
        QCOMPARE(commandLineOf(encoderPid).mid(3),
                 (QStringList{app->programDirectory() + "Sonvelle1.wav",
                              app->programDirectory() + "Sonvelle2.wav"}));
    }

    void startsTheUsersOwnEncoderInstead()
    {
        const QString started = app->programDirectory() + QStringLiteral("started");
        QFile fake(app->programDirectory() + QStringLiteral("encoder"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\necho \"$#\" > '" + QFile::encodeName(started) + "'\n");
        fake.close();
        QVERIFY(fake.setPermissions(fake.permissions() | QFile::ExeOwner));
        QVERIFY(app->start());

        clickWavMp3();
        QVERIFY(waitUntil([&] { return QFile::exists(started); }, Deadline));
        QFile log(started);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("0\n")); // no arguments, as always
        // And the bundled one does not start besides: no process of it, and none of its
        // windows in the seconds a started one takes to show one.
        const auto bundledStarted = [&] {
            if (!encoderWindow().isEmpty())
                return true;
            const QString bundled = app->programDirectory() + QStringLiteral("sonvelle-encoder");
            const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
            return std::any_of(processes.begin(), processes.end(), [&](const QString& pid) {
                const QStringList command = commandLineOf(pid.toLongLong());
                return !command.isEmpty() && command.first() == bundled;
            });
        };
        QVERIFY(!waitUntil(bundledStarted, 5000));
    }
};

QTEST_GUILESS_MAIN(TestE2eEncoder)
#include "tst_e2e_encoder.moc"
