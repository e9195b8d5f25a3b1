// 选项 ▸ 电平监视: a checkable entry whose state is stored as the dword LevelMonitor and
// restored at start-up, and what it does to the meter while nothing records.
#include "app/Main.h"
#include "tests/settings/TestHome.h"
#include "ui/meter/LevelMeter.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

class TestLevelMonitorEntry : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;

    static QByteArray settings(const QByteArray& lines)
    {
        return "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle]\n" +
               lines + "\n";
    }

private slots:
    void initTestCase()
    {
        // No sound server to listen to: opening the input fails, off the window's thread.
        qputenv("PULSE_SERVER", "unix:/nonexistent/sonvelle-test");
        qputenv("PULSE_CLIENTCONFIG", "/dev/null");
    }
    void init() { home = std::make_unique<TestHome>(); }
    void cleanup() { home.reset(); }

    void entry()
    {
        TFrmMain w;
        QAction* entry = w.LevelMonitor1;
        QVERIFY(entry);
        QCOMPARE(entry->objectName(), QStringLiteral("LevelMonitor1"));
        QCOMPARE(entry->text(), QStringLiteral("电平监视"));
        QVERIFY(entry->isCheckable());
        auto* options = w.sMenu->findChild<QMenu*>(QStringLiteral("Options1"));
        QVERIFY(options && options->actions().contains(entry));
    }

    void restored_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("checked");
        QTest::newRow("nothing stored") << QByteArray() << false;
        QTest::newRow("off") << QByteArray("\"LevelMonitor\"=dword:00000000") << false;
        QTest::newRow("on") << QByteArray("\"LevelMonitor\"=dword:00000001") << true;
        QTest::newRow("any other number") << QByteArray("\"LevelMonitor\"=dword:00000007") << true;
        QTest::newRow("a string is not a dword") << QByteArray("\"LevelMonitor\"=\"1\"") << false;
    }

    // Checked as stored; the meter runs before a recording only when it is.
    void restored()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, checked);
        QVERIFY(home->writeSettings(settings(stored)));
        TFrmMain w;
        QCOMPARE(w.LevelMonitor1->isChecked(), checked);
        QCOMPARE(w.sLevelMeter->isRunning(), checked);
        QTRY_VERIFY(w.isSettled());
    }

    // Every choice is stored at once, as a dword; the meter follows it.
    void stored()
    {
        TFrmMain w;
        QVERIFY(!w.sLevelMeter->isRunning());
        w.LevelMonitor1->trigger();
        QVERIFY(w.LevelMonitor1->isChecked());
        QVERIFY(home->readSettings().contains("\"LevelMonitor\"=dword:00000001"));
        QVERIFY(w.sLevelMeter->isRunning());
        w.LevelMonitor1->trigger();
        QVERIFY(!w.LevelMonitor1->isChecked());
        QVERIFY(home->readSettings().contains("\"LevelMonitor\"=dword:00000000"));
        QVERIFY(!w.sLevelMeter->isRunning());
        QTRY_VERIFY(w.isSettled());
    }
};

QTEST_MAIN(TestLevelMonitorEntry)
#include "tst_app_levelmonitor.moc"
