// The device's command thread: commands run in the order given, off the caller's thread, and
// one that overruns its time limit is reported as such and followed by the recovery.
#include "recording/DeviceCommands.h"

#include <QSemaphore>
#include <QTest>

#include <atomic>

using namespace std::chrono_literals;

class TestDeviceCommands : public QObject
{
    Q_OBJECT

private slots:
    void runsInOrderOffTheCallersThread()
    {
        DeviceCommands commands;
        QStringList done;
        // Written on the command thread and read on the test's thread, hence atomic. It stays
        // false only if no work ran on the thread that calls run.
        std::atomic<bool> onCaller = false;
        for (int i = 0; i < 3; ++i)
            commands.run(
                5s,
                [&] {
                    // thread() is the test object's thread, the one that queued the command, so a
                    // match means the work ran on the caller's thread.
                    if (QThread::currentThread() == thread())
                        onCaller = true;
                },
                [&, i](bool inTime) {
                    // Completions come back on the caller's thread, so done is only touched there
                    // and needs no lock.
                    QCOMPARE(QThread::currentThread(), thread());
                    done << QStringLiteral("%1 %2").arg(i).arg(inTime);
                });
        // arg prints the bool inTime as 1 or 0, so "0 1" means command 0 reported finishing within
        // its limit.
        QTRY_COMPARE(done, (QStringList{"0 1", "1 1", "2 1"}));
        QVERIFY(!onCaller);
    }

    void overrunIsReportedAtTheLimitAndRecovered()
    {
        DeviceCommands commands;
        // The semaphore starts with no permits, so the first command's work blocks in acquire
        // until the test releases it after queuing the second command.
        QSemaphore release;
        std::atomic<int> recoveries = 0;
        commands.setLateRecovery([&] { ++recoveries; });
        QList<bool> reports;
        commands.run(
            100ms, [&] { release.acquire(); }, [&](bool inTime) { reports << inTime; });
        // The false report comes at the 100 ms limit while the work is still blocked.
        QTRY_COMPARE(reports, QList<bool>{false});
        QCOMPARE(recoveries.load(), 0); // the work has not ended yet

        bool next = false;
        commands.run(
            5s, [] {}, [&](bool inTime) { next = inTime; });
        release.release();
        QTRY_VERIFY(next);
        // The recovery has been counted by the time the queued command reports, once the overrun
        // work has ended.
        QCOMPARE(recoveries.load(), 1);
        QCOMPARE(reports, QList<bool>{false}); // reported once
    }

    void endingLetsTheCommandsHandedOverRun()
    {
        std::atomic<int> ran = 0;
        {
            // Leaving this block destroys commands with three commands handed over; the count of 3
            // shows they all run first.
            DeviceCommands commands;
            for (int i = 0; i < 3; ++i)
                commands.run(
                    5s, [&] { ++ran; }, [](bool) {});
        }
        QCOMPARE(ran.load(), 3);
    }
};

QTEST_GUILESS_MAIN(TestDeviceCommands)
#include "tst_devicecommands.moc"
