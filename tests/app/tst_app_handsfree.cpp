// 选项 ▸ 定时录音... and 自动分段...: their entries, their dialogs' controls, what the split
// dialog stores (the dwords SplitMinutes and SplitMegabytes) and restores, and the timer armed
// from its dialog showing in the clock label until Stop disarms it.
#include "app/Main.h"
#include "tests/settings/TestHome.h"
#include "ui/handsfree/SplitDialog.h"
#include "ui/handsfree/TimerDialog.h"
#include "ui/handsfree/VoiceDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

namespace
{
// Runs answer on the dialog of type T once it is up, then presses OK (or Cancel).
template <typename T> void whenShown(std::function<void(T&)> answer, bool ok = true)
{
    // A zero-delay timer is queued before the Click handler opens the dialog modally; it fires
    // inside the dialog's own event loop, once the dialog is up.
    QTimer::singleShot(0, [answer, ok] {
        // This is null if no modal widget is up or it is of another type; QVERIFY then ends only
        // this lambda, and the dialog is left open.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        answer(*dialog);
        // Accepting or rejecting closes the dialog, which is what lets the Click handler that
        // opened it return.
        ok ? dialog->accept() : dialog->reject();
    });
}
} // namespace

class TestHandsFreeEntries : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;

private slots:
    void initTestCase()
    {
        // Points the sound client at a socket that does not exist and gives it an empty client
        // config, so no window built here reaches a sound server.
        qputenv("PULSE_SERVER", "unix:/nonexistent/sonvelle-test");
        qputenv("PULSE_CLIENTCONFIG", "/dev/null");
    }
    // Each test gets a fresh home, so settings written by one test are never read by the next.
    void init() { home = std::make_unique<TestHome>(); }
    void cleanup() { home.reset(); }

    void entries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("timer") << "Timer1"
                               << "定时录音...";
        QTest::newRow("split") << "AutoSplit1"
                               << "自动分段...";
    }
    void entries()
    {
        QFETCH(QString, name);
        TFrmMain w;
        auto* options = w.sMenu->findChild<QMenu*>(QStringLiteral("Options1"));
        QVERIFY(options);
        QAction* entry = nullptr;
        // If more than one action has the name, the last one found is the one checked.
        for (QAction* action : options->actions())
            if (action->objectName() == name)
                entry = action;
        QVERIFY(entry);
        QTEST(entry->text(), "text");
        QVERIFY(!entry->isCheckable());
        // Waits for the window to settle before it is destroyed at the end of the scope.
        QTRY_VERIFY(w.isSettled());
    }

    // What the dialog shows is what is stored; OK stores what it was given, Cancel nothing.
    void splitStored_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("minutesShown");
        QTest::addColumn<int>("megabytesShown");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("after");
        // Nothing stored: both spin boxes show 0, and OK stores 30 (0x1e) and 100 (0x64).
        QTest::newRow("nothing stored, set both")
            << QByteArray() << 0 << 0 << true
            << QByteArray("\"SplitMinutes\"=dword:0000001e\n\"SplitMegabytes\"=dword:00000064");
        // Cancel leaves the stored 10 (0x0a) and 0 as they were.
        QTest::newRow("stored, cancelled")
            << QByteArray("\"SplitMinutes\"=dword:0000000a\n\"SplitMegabytes\"=dword:00000000")
            << 10 << 0 << false
            << QByteArray("\"SplitMinutes\"=dword:0000000a\n\"SplitMegabytes\"=dword:00000000");
        // A dword of 0xffffffff and a string value both show as 0; OK then stores 30 and 100 as
        // dwords.
        QTest::newRow("out of range reads as off")
            << QByteArray("\"SplitMinutes\"=dword:ffffffff\n\"SplitMegabytes\"=\"5\"") << 0 << 0
            << true
            << QByteArray("\"SplitMinutes\"=dword:0000001e\n\"SplitMegabytes\"=dword:00000064");
    }
    void splitStored()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, ok);
        // A registry-export text: the header line, the key, then the row's value lines.
        QVERIFY(home->writeSettings("Windows Registry Editor Version 5.00\n\n"
                                    "[HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle]\n" +
                                    stored + "\n"));
        TFrmMain w;
        // The -1 sentinels make the QTEST checks fail if the dialog never appeared.
        int minutesShown = -1, megabytesShown = -1;
        whenShown<SplitDialog>(
            [&](SplitDialog& d) {
                QCOMPARE(d.objectName(), QStringLiteral("SplitDialog"));
                QCOMPARE(d.minutes, d.findChild<QSpinBox*>(QStringLiteral("SplitMinutes")));
                QCOMPARE(d.megabytes, d.findChild<QSpinBox*>(QStringLiteral("SplitMegabytes")));
                minutesShown = d.minutes->value();
                megabytesShown = d.megabytes->value();
                d.minutes->setValue(30);
                d.megabytes->setValue(100);
            },
            ok);
        w.AutoSplit1Click();
        QTEST(minutesShown, "minutesShown");
        QTEST(megabytesShown, "megabytesShown");
        QFETCH(QByteArray, after);
        const QByteArray settings = home->readSettings();
        // Each expected line only has to appear somewhere in the file; order and other values are
        // not checked.
        for (const QByteArray& line : after.split('\n'))
            QVERIFY2(settings.contains(line), settings.constData());
        QTRY_VERIFY(w.isSettled());
    }

    // 声控录音: shows what is stored (defaults when nothing is), OK stores all five dwords.
    void voiceStored_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<int>>("shown"); // on, level, stop, pre-roll, each file
        // Order follows the comment on the column above: off, -40, 5 s, 2 s, one file per take.
        QTest::newRow("defaults") << QByteArray() << QList<int>{0, -40, 5, 2, 1};
        // A stored level of 0x32 (50) shows as -50, so the level is stored as its magnitude; 0x03
        // and 0x00 show as they are.
        QTest::newRow("stored")
            << QByteArray("\"VoiceActivated\"=dword:00000001\n\"VoiceStartLevel\"=dword:00000032\n"
                          "\"VoiceStopSeconds\"=dword:00000003\n\"PreRollSeconds\"=dword:00000000\n"
                          "\"VoiceEachFile\"=dword:00000000")
            << QList<int>{1, -50, 3, 0, 0};
        // 0x1f is 31 s of pre-roll and reads as the default 2, while the 30 set below is accepted,
        // so 30 is the largest pre-roll that loads.
        QTest::newRow("pre-roll out of range")
            << QByteArray("\"PreRollSeconds\"=dword:0000001f") << QList<int>{0, -40, 5, 2, 1};
    }
    void voiceStored()
    {
        QFETCH(QByteArray, stored);
        QVERIFY(home->writeSettings("Windows Registry Editor Version 5.00\n\n"
                                    "[HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle]\n" +
                                    stored + "\n"));
        TFrmMain w;
        QList<int> shown;
        whenShown<VoiceDialog>([&](VoiceDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("VoiceDialog"));
            for (const char* name : {"VoiceActivated", "VoiceStartLevel", "VoiceStopSeconds",
                                     "PreRollSeconds", "VoiceEachFile", "VoiceOneFile"})
                QVERIFY2(d.findChild<QWidget*>(QLatin1String(name)), name);
            // The two checkbox states enter the int list as 0 or 1.
            shown = {d.on->isChecked(), d.startLevel->value(), d.stopSeconds->value(),
                     d.preRollSeconds->value(), d.eachFile->isChecked()};
            d.on->setChecked(true);
            d.startLevel->setValue(-35);
            d.stopSeconds->setValue(7);
            d.preRollSeconds->setValue(30);
            // Checking oneFile is what stores VoiceEachFile as 0; the two are alternatives.
            d.oneFile->setChecked(true);
        });
        w.Voice1Click();
        QTEST(shown, "shown");
        const QByteArray settings = home->readSettings();
        // -35 is stored as 0x23 (35), 7 s as 0x07, and 30 s of pre-roll as 0x1e.
        for (const char* line :
             {"\"VoiceActivated\"=dword:00000001", "\"VoiceStartLevel\"=dword:00000023",
              "\"VoiceStopSeconds\"=dword:00000007", "\"PreRollSeconds\"=dword:0000001e",
              "\"VoiceEachFile\"=dword:00000000"})
            QVERIFY2(settings.contains(line), settings.constData());
        QTRY_VERIFY(w.isSettled());
    }

    // The plan the dialog's controls describe.
    void timerPlan()
    {
        // The dialog is built on its own, with no window, and read only through plan().
        TimerDialog d;
        for (const char* name :
             {"TimerStartNow", "TimerStartAt", "TimerStartTime", "TimerStartAfter",
              "TimerStartDelay", "TimerStopAfter", "TimerStopDuration", "TimerStopAt",
              "TimerStopTime", "TimerStopAtSize", "TimerStopSize", "TimerStopOnSilence",
              "TimerSilenceSeconds"})
            QVERIFY2(d.findChild<QWidget*>(QLatin1String(name)), name);
        TimerPlan plan = d.plan();
        // Untouched, the dialog starts at a time and has no stop condition.
        QCOMPARE(plan.start, TimerPlan::Start::AtTime);
        QVERIFY(!plan.stops());
        d.startAfter->setChecked(true);
        d.startDelay->setValue(5);
        d.stopAfter->setChecked(true);
        d.stopDuration->setTime(QTime(1, 30, 15));
        d.stopAt->setChecked(true);
        d.stopTime->setTime(QTime(23, 0));
        d.stopAtSize->setChecked(true);
        d.stopSize->setValue(2);
        d.stopOnSilence->setChecked(true);
        d.silenceSeconds->setValue(30);
        plan = d.plan();
        QCOMPARE(plan.start, TimerPlan::Start::AfterDelay);
        // A delay of 5 becomes 300 seconds, so the delay box counts minutes.
        QCOMPARE(plan.startDelaySeconds, 300);
        // 1:30:15 becomes 1×3600 + 30×60 + 15 = 5415 seconds.
        QCOMPARE(plan.stopAfterSeconds, 5415);
        QCOMPARE(plan.stopAt, std::optional<QTime>(QTime(23, 0)));
        // A size of 2 becomes 2×1024×1024 bytes, so the size box counts megabytes.
        QCOMPARE(plan.stopAtBytes, 2 * 1024 * 1024);
        QCOMPARE(plan.stopAfterSilenceSeconds, 30);
    }

    // OK arms it: the clock shows when it starts, every control stays usable, Stop disarms.
    void timerArmedAndDisarmed()
    {
        TFrmMain w;
        const QString clockBefore = w.iRecTime->text();
        // Lists the object names of the enabled child widgets, in findChildren order, so the two
        // snapshots compare directly.
        auto enabledControls = [&w] {
            QStringList names;
            for (const QWidget* control : w.findChildren<QWidget*>())
                if (control->isEnabled())
                    names << control->objectName();
            return names;
        };
        const QStringList enabledBefore = enabledControls();
        whenShown<TimerDialog>([](TimerDialog& d) {
            d.startAt->setChecked(true);
            d.startTime->setTime(QTime::currentTime().addSecs(-600)); // tomorrow's
        });
        w.Timer1Click();
        QVERIFY2(w.iRecTime->text().startsWith(QStringLiteral("定时 ")),
                 qPrintable(w.iRecTime->text()));
        // Arming the timer disables no control and enables none.
        QCOMPARE(enabledControls(), enabledBefore);
        w.sBtnStopClick();
        // Stop both disarms the timer and puts the clock label back to what it showed before.
        QCOMPARE(w.iRecTime->text(), clockBefore);
        QTRY_VERIFY(w.isSettled());
    }
};

// QTEST_MAIN creates a QApplication, which the window and the dialogs need.
QTEST_MAIN(TestHandsFreeEntries)
#include "tst_app_handsfree.moc"
