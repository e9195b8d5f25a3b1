// A timer armed with sonvelle --record --at, the machine asleep through its start time: sleep is
// held off while it waits, and on waking (logind's PrepareForSleep(false), from a stand-in on
// a private system bus) the missed start happens at once, with a notice that it started late.
#include "tests/desktop/StandIn.h"
#include "tests/harness/SessionBus.h"
#include "tests/harness/SoundAppTest.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

#include <csignal>

class TestE2eTimerSleep : public SoundAppTest
{
    Q_OBJECT

    SessionBus session;
    SessionBus system; // logind's bus
    std::unique_ptr<StandIn> logind;
    std::unique_ptr<StandIn> notifications;

    void startService(std::unique_ptr<StandIn>& service, const QString& kind, const SessionBus& on)
    {
        service = std::make_unique<StandIn>();
        QString error;
        QVERIFY2(service->start(kind, on, &error), qPrintable(error));
    }

    int sonvelle(const QStringList& args)
    {
        QProcess process;
        process.setProcessEnvironment(app->environment());
        process.start(QStringLiteral(SONVELLE_EXECUTABLE), args);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitCode();
    }

private slots:
    void initTestCase()
    {
        startDisplay();
        QString error;
        QVERIFY2(session.start(&error), qPrintable(error));
        QVERIFY2(system.start(&error), qPrintable(error));
    }

    void init()
    {
        startSoundAndProgram(1);
        startService(logind, QStringLiteral("logind"), system);
        startService(notifications, QStringLiteral("notifications"), session);
        QProcessEnvironment& env = app->environment();
        env = session.environment(env);
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system.address());
    }

    void cleanup()
    {
        if (app && app->running())
            ::kill(pid_t(app->pid()), SIGCONT);
        endSoundAndProgram();
        logind.reset();
        notifications.reset();
    }

    void missedStartHappensOnWaking()
    {
        QVERIFY(app->start());
        const QDateTime at = QDateTime::currentDateTime().addSecs(3);
        QCOMPARE(sonvelle({"--record", "--at", at.toString(QStringLiteral("HH:mm:ss"))}), 0);
        // Armed: sleep is held off, nothing records yet.
        QVERIFY(logind->waitForActive(1, 20000));
        QVERIFY(!capturing());

        // The machine sleeps through the start time: the program runs not at all meanwhile.
        logind->command(QStringLiteral("sleep"));
        QVERIFY(::kill(pid_t(app->pid()), SIGSTOP) == 0);
        QElapsedTimer asleep;
        asleep.start();
        QVERIFY(waitUntil([&] { return QDateTime::currentDateTime() > at.addSecs(3); }, 20000));
        QVERIFY(::kill(pid_t(app->pid()), SIGCONT) == 0);
        logind->command(QStringLiteral("wake"));
        QElapsedTimer awake;
        awake.start();

        QVERIFY(waitUntil([&] { return capturing(); }, 20000));
        QVERIFY2(awake.elapsed() <= 2000, qPrintable(QString::number(awake.elapsed())));
        QVERIFY(notifications->waitForLines(QStringLiteral("notify"), 1, 20000));
        const QString notice = notifications->lines(QStringLiteral("notify")).first();
        QVERIFY2(notice.contains(QStringLiteral("晚开始")), qPrintable(notice));
        QVERIFY2(notice.contains(at.toString(QStringLiteral("HH:mm:ss"))), qPrintable(notice));
        QCOMPARE(sonvelle({"--stop"}), 0);
        // Nothing feeds the source here: the late recording caught no sound and leaves no file.
        QVERIFY(
            app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  没有录到声音，未保存")));
    }
};

QTEST_GUILESS_MAIN(TestE2eTimerSleep)
#include "tst_e2e_timersleep.moc"
