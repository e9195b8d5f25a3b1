// The timer's logic by the wall clock, with the clock given by the test: when it starts, how it
// tells a late start, when it stops, what its label says; and the durations and clock times
// the command line takes.
#include "recording/timer/RecordTimer.h"

#include <QTest>

namespace
{
// Fixed UTC instant that every check in this file offsets from, so the results depend neither on
// the real clock nor on the local time zone.
const QDateTime Noon(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
using Step = RecordTimer::Step;
} // namespace

// Registering these types lets the data tables use them as column types, including std::optional
// with no value as the expected "rejected" result.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QTime>)
Q_DECLARE_METATYPE(TimerPlan)

class TestRecordTimer : public QObject
{
    Q_OBJECT

private slots:
    // Rows pin the accepted duration grammar: bare digits mean seconds, units come in the order h,
    // m, s and only in lower case, and there are no spaces, signs or fractions. 168h, which is
    // 604800 s or one week, is the largest accepted; 169h and zero are rejected.
    void durations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("seconds");
        const std::optional<qint64> none;
        QTest::newRow("bare seconds") << "90" << std::optional<qint64>(90);
        QTest::newRow("seconds") << "90s" << std::optional<qint64>(90);
        QTest::newRow("minutes") << "45m" << std::optional<qint64>(2700);
        QTest::newRow("hours and minutes") << "1h30m" << std::optional<qint64>(5400);
        // 1 h + 0 m + 5 s = 3600 + 0 + 5 = 3605; a zero field in the middle is still allowed.
        QTest::newRow("all three") << "1h0m5s" << std::optional<qint64>(3605);
        QTest::newRow("a week") << "168h" << std::optional<qint64>(604800);
        QTest::newRow("more than a week") << "169h" << none;
        QTest::newRow("zero") << "0" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("unit only") << "h" << none;
        QTest::newRow("wrong order") << "30m1h" << none;
        QTest::newRow("negative") << "-5" << none;
        QTest::newRow("fraction") << "1.5h" << none;
        QTest::newRow("space") << "1h 30m" << none;
        QTest::newRow("upper case") << "90S" << none;
    }
    void durations()
    {
        QFETCH(QString, text);
        QTEST(parseDuration(text), "seconds");
    }

    // Clock times are 24-hour: hours 0–23 with one or two digits, minutes and optional seconds
    // with exactly two, and no am/pm suffix.
    void clockTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QTime>>("time");
        const std::optional<QTime> none;
        QTest::newRow("hours and minutes") << "14:30" << std::optional<QTime>(QTime(14, 30));
        QTest::newRow("with seconds") << "07:05:09" << std::optional<QTime>(QTime(7, 5, 9));
        QTest::newRow("one digit hour") << "7:05" << std::optional<QTime>(QTime(7, 5));
        QTest::newRow("midnight") << "00:00" << std::optional<QTime>(QTime(0, 0));
        QTest::newRow("hour 24") << "24:00" << none;
        QTest::newRow("minute 60") << "12:60" << none;
        QTest::newRow("no minutes") << "12" << none;
        QTest::newRow("one digit minute") << "12:5" << none;
        QTest::newRow("am/pm") << "2:30pm" << none;
        QTest::newRow("empty") << "" << none;
    }
    void clockTimes()
    {
        QFETCH(QString, text);
        QTEST(parseClockTime(text), "time");
    }

    // Each row arms a plan at noon and asks at the given seconds after noon.
    void steps_data()
    {
        QTest::addColumn<TimerPlan>("plan");
        QTest::addColumn<QList<int>>("asked"); // seconds after noon
        QTest::addColumn<QList<int>>("steps"); // the Step of each
        QTest::addColumn<QString>("label");    // while it waited
        TimerPlan now;
        TimerPlan at;
        at.start = TimerPlan::Start::AtTime;
        at.startAt = QTime(12, 0, 3);
        // 08:00 has already passed at noon, so the plan waits for the next day's 08:00. That is 20
        // h = 72000 s after noon, so 71999 gives None and 72000 gives Start.
        TimerPlan atMorning = at; // already past today: tomorrow
        atMorning.startAt = QTime(8, 0);
        TimerPlan delay;
        delay.start = TimerPlan::Start::AfterDelay;
        // The start is computed from the arm time: noon + 600 s = 12:10. The rows show that the
        // label leaves out seconds when they are zero.
        delay.startDelaySeconds = 600;
        TimerPlan stopAt = at;
        // 12:00:02 lies one second before the 12:00:03 start, so it stands for the next day's
        // 12:00:02, at noon + 86400 + 2 = 86402 s. That is why 86401 still gives None.
        stopAt.stopAt = QTime(12, 0, 2); // before the start: the next day's
        TimerPlan stopSoon = at;
        stopSoon.stopAt = QTime(12, 0, 10);
        // Steps are compared as ints so plain QList<int> columns can carry them.
        const int S = int(Step::Start), L = int(Step::StartLate), N = int(Step::None),
                  T = int(Step::Stop);
        QTest::newRow("now") << now << QList<int>{0} << QList<int>{S} << "定时 12:00";
        QTest::newRow("at a time")
            << at << QList<int>{1, 2, 3} << QList<int>{N, N, S} << "定时 12:00:03";
        QTest::newRow("a moment late still on time")
            << at << QList<int>{5} << QList<int>{S} << "定时 12:00:03";
        // One hour after 12:00:03 gives StartLate, while the row above shows that 2 s after it is
        // still an ordinary Start.
        QTest::newRow("slept through it")
            << at << QList<int>{3600} << QList<int>{L} << "定时 12:00:03";
        QTest::newRow("a time passed today is tomorrow's")
            << atMorning << QList<int>{3600, 20 * 3600 - 1, 20 * 3600} << QList<int>{N, N, S}
            << "定时 08:00";
        QTest::newRow("after a delay")
            << delay << QList<int>{599, 600} << QList<int>{N, S} << "定时 12:10";
        // Stop fires once, at 12:00:10 (second 10), and not again at second 11.
        QTest::newRow("stop at a time after the start")
            << stopSoon << QList<int>{3, 9, 10, 11} << QList<int>{S, N, T, N} << "定时 12:00:03";
        QTest::newRow("stop time before the start is the next day's")
            << stopAt << QList<int>{3, 3600, 86401, 86402} << QList<int>{S, N, N, T}
            << "定时 12:00:03";
    }
    void steps()
    {
        QFETCH(TimerPlan, plan);
        QFETCH(QList<int>, asked);
        QFETCH(QList<int>, steps);
        RecordTimer timer;
        // Arming takes the current time from the caller, so a start time that has already passed
        // today and a delay are both resolved against Noon.
        timer.arm(plan, Noon);
        QTEST(timer.label(), "label");
        // Even a start-now plan stays waiting until check is called.
        QVERIFY(timer.waiting());
        QList<int> got;
        for (int seconds : asked) {
            const QDateTime now = Noon.addSecs(seconds);
            const Step step = timer.check(now);
            // started is called as a recording would call it; the tests rely on it to move the
            // timer on, after a start, toward its stop.
            if (step == Step::Start || step == Step::StartLate)
                timer.started(now);
            got << int(step);
        }
        QCOMPARE(got, steps);
        // After the sequence, a non-empty label is allowed only while the timer is still waiting.
        QVERIFY(timer.label().isEmpty() || timer.waiting());
    }

    void disarmedDoesNothing()
    {
        RecordTimer timer;
        // A default plan starts now, so without the disarm a check 5 s later would return Start.
        timer.arm(TimerPlan{}, Noon);
        timer.disarm();
        QCOMPARE(timer.check(Noon.addSecs(5)), Step::None);
        QVERIFY(timer.label().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRecordTimer)
#include "tst_recording_timer.moc"
