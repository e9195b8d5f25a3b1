// sonvelle --record, --pause, --stop and --toggle, sent from another process to the real
// recorder over a private session bus, with a private X display and sound server.
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

// Sends a command to the recorder, failing the test function unless it arrived.
#define SEND(option)                                                                               \
    do {                                                                                           \
        const QString why = send(QStringLiteral(option));                                          \
        QVERIFY2(why.isEmpty(), qPrintable(why));                                                  \
    } while (false)

namespace
{
constexpr int Deadline = 20000;

struct Finished {
    int exitCode = -1;
    QString errors;
    qint64 ms = 0;
};
} // namespace

class TestE2eRemote : public SoundAppTest
{
    Q_OBJECT

    // Runs `sonvelle args` on the test's display and bus beside the recorder and waits for it.
    Finished sonvelle(const QStringList& args)
    {
        QProcess process;
        process.setProcessEnvironment(app->environment());
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(SONVELLE_EXECUTABLE), args);
        if (!process.waitForFinished(Deadline)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardError()), clock.elapsed()};
    }

    // Sends the command; what went wrong, or nothing when it reached the recorder and the
    // sender came back at once.
    QString send(const QString& option)
    {
        const Finished sent = sonvelle({option});
        if (sent.exitCode != 0)
            return option + QStringLiteral(" exited with %1: ").arg(sent.exitCode) + sent.errors;
        if (sent.ms >= 3000)
            return option + QStringLiteral(" took %1 ms").arg(sent.ms);
        return {};
    }

private slots:
    void initTestCase() { startDisplayAndBus(); }

    void init() { startSoundAndProgramOnBus(1); }

    void cleanup() { endSoundAndProgram(); }

    void recordPauseAndStopReachTheRunningRecorder()
    {
        QVERIFY(app->start());
        SEND("--record");
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        feed(sineTone(440), 1.0);
        QVERIFY(waitForSound(recording(1), Deadline, 0.9).valid);

        SEND("--pause");
        QVERIFY(waitUntil([&] { return captureHeld(); }, Deadline));
        SEND("--pause");
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));

        SEND("--stop");
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
    }

    void toggleTwiceMakesOneCompleteFile()
    {
        QVERIFY(app->start());
        SEND("--toggle");
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        feed(sineTone(440), 1.0);
        QVERIFY(waitForSound(recording(1), Deadline, 0.9).valid);
        SEND("--toggle");
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));

        const WavContent wav = readWav(recording(1));
        QVERIFY(wav.valid);
        QVERIFY2(wav.seconds() >= 0.9, qPrintable(QString::number(wav.seconds())));
        QVERIFY(!QFile::exists(recording(2)));
        QVERIFY(waitUntil([&] { return captureHeld(); }, Deadline));
    }

    // With no recorder running, --record and --toggle start one that records; it then takes
    // the commands that follow.
    void startsARecorderWhenNoneRuns_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("--record") << "--record";
        QTest::newRow("--toggle") << "--toggle";
    }

    void startsARecorderWhenNoneRuns()
    {
        QFETCH(QString, option);
        QVERIFY(app->start({option}));
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        feed(sineTone(440), 1.0);
        QVERIFY(waitForSound(recording(1), Deadline, 0.9).valid);
        QVERIFY(waitUntil([&] { return sonvelle({"--stop"}).exitCode == 0; }, Deadline));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
    }

    // Several programs started at the same moment with no recorder running: exactly one
    // recorder, which every command reaches (toggles alternating in turn, the recordings
    // stopped before any sound leaving no file); the others hand over and end.
    void startedTogetherMakeOneRecorder_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("programs");
        QTest::addColumn<bool>("records");
        QTest::newRow("--record x4") << QStringList{"--record"} << 4 << true;
        QTest::newRow("--toggle x5") << QStringList{"--toggle"} << 5 << true;
        QTest::newRow("from the menu x2") << QStringList{} << 2 << false;
    }

    void startedTogetherMakeOneRecorder()
    {
        QFETCH(QStringList, args);
        QFETCH(int, programs);
        QFETCH(bool, records);
        const QString program = app->programDirectory() + QStringLiteral("sonvelle");
        QVERIFY(QFile::copy(QStringLiteral(SONVELLE_EXECUTABLE), program));
        std::vector<std::unique_ptr<QProcess>> started;
        for (int i = 0; i < programs; ++i) {
            started.push_back(std::make_unique<QProcess>());
            started.back()->setProcessEnvironment(app->environment());
            started.back()->start(program, args);
        }
        const auto stillRunning = [&] {
            std::vector<QProcess*> running;
            for (const auto& p : started)
                if (p->state() != QProcess::NotRunning)
                    running.push_back(p.get());
            return running;
        };
        const auto endAll = qScopeGuard([&] {
            for (const auto& p : started) {
                p->terminate();
                p->waitForFinished(5000);
            }
        });
        for (const auto& p : started)
            QVERIFY(p->waitForStarted(Deadline));
        QVERIFY(waitUntil([&] { return stillRunning().size() == 1; }, Deadline));
        for (const auto& p : started)
            if (p->state() == QProcess::NotRunning) {
                QCOMPARE(p->exitStatus(), QProcess::NormalExit);
                QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            }
        const QString pid = QString::number(stillRunning().front()->processId());
        QVERIFY(waitUntil(
            [&] {
                return !app->xdotool({"search", "--onlyvisible", "--pid", pid}).isEmpty();
            },
            Deadline));
        if (!records) {
            QVERIFY(stillRunning().size() == 1);
            return;
        }
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        feed(sineTone(440), 1.0);
        SEND("--stop");
        QVERIFY(waitUntil([&] { return captureHeld(); }, Deadline));
        // One file, with the sound; none left empty by the commands before.
        QStringList files;
        QVERIFY2(waitUntil(
                     [&] {
                         files = QDir(app->programDirectory())
                                     .entryList({QStringLiteral("*.wav")}, QDir::Files);
                         return files.size() == 1 &&
                                readWav(app->programDirectory() + files.front()).seconds() >= 0.9;
                     },
                     Deadline),
                 qPrintable(files.join(u' ')));
        QCOMPARE(stillRunning().size(), size_t(1));
    }

    void commandsThatFindNoRecorderSaySo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        // The harness runs the program in an English terminal.
        QTest::newRow("--stop") << QStringList{"--stop"} << 1 << "no recorder is running";
        QTest::newRow("--pause") << QStringList{"--pause"} << 1 << "no recorder is running";
        QTest::newRow("unknown option") << QStringList{"--recrod"} << 2
                                        << "unknown option \"--recrod\"";
    }

    void commandsThatFindNoRecorderSaySo()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        const Finished finished = sonvelle(args);
        QTEST(finished.exitCode, "exitCode");
        QVERIFY2(finished.errors.contains(error), qPrintable(finished.errors));
        // Nor did it start a recorder: nobody takes the recorder's name on the bus and no
        // window of it shows, for as long as a recorder takes to come up.
        const QProcessEnvironment& env = app->environment();
        const auto recorderAppeared = [&] {
            const QString owned =
                runOn(env, QStringLiteral("dbus-send"),
                      {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                       "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                       "string:com.ardentix.Sonvelle"});
            return !owned.contains(QLatin1String("boolean false")) ||
                   !runOn(env, QStringLiteral("xdotool"), {"search", "--name", "Vexa"}).isEmpty();
        };
        QVERIFY(!waitUntil(recorderAppeared, 3000));
    }
};

QTEST_GUILESS_MAIN(TestE2eRemote)
#include "tst_e2e_remote.moc"
