// The real program on a private X display: its window, and the hot keys that reach it from
// anywhere on the desktop.
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/FocusedClient.h"
#include "tests/harness/XServer.h"

#include <QFile>
#include <QTest>

class TestE2eWindow : public QObject
{
    Q_OBJECT

    XServer x;
    std::unique_ptr<AppUnderTest> app;
    FocusedClient other;

    QString savedError() const { return QStringLiteral("Sonvelle--Sonvelle.wav  Saved Error"); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(x.start(&error), qPrintable(error));
    }

    void init()
    {
        cleanup();
        QProcessEnvironment env = x.environment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
        app = std::make_unique<AppUnderTest>(env);
        QVERIFY(app->start());
        QVERIFY(other.start(*app));
    }

    void cleanup()
    {
        other.stop();
        app.reset();
    }

    void cleanupTestCase() { x.stop(); }

    void windowMapsWithItsCaptionAndSize()
    {
        QCOMPARE(app->caption(), QStringLiteral("Vexa 录音机"));
        const QString geometry = app->xdotool({"getwindowgeometry", app->windowId()});
        QVERIFY2(geometry.contains(QLatin1String("Geometry: 289x364")), qPrintable(geometry));
    }

    void ctrlSReachesStopWhileAnotherClientHasFocus()
    {
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(savedError()));
        // The other client saw Control go down, but never the S.
        const QString saw = other.sawUpToNow(*app);
        QVERIFY(!saw.isNull());
        QVERIFY2(saw.contains(QLatin1String("keysym 0xffe3, Control_L)")), qPrintable(saw));
        QVERIFY2(!saw.contains(QLatin1String("keysym 0x73, s)")), qPrintable(saw));
    }

    void onlyControlAloneCounts_data()
    {
        QTest::addColumn<QString>("combination");
        QTest::newRow("Ctrl+Shift+R") << "ctrl+shift+r";
        QTest::newRow("Ctrl+Alt+R") << "ctrl+alt+r";
        QTest::newRow("R alone") << "r";
    }

    void onlyControlAloneCounts()
    {
        QFETCH(QString, combination);
        app->key(combination);
        app->key(QStringLiteral("ctrl+s")); // handled after the key above
        QVERIFY(app->waitForCaption(savedError()));
        // A Record would have shown its error box: there is no sound server.
        QVERIFY(app->xdotool({"search", "--onlyvisible", "--name", "^Error$"}).isEmpty());
    }

    void ctrlRReachesRecordWithNumLockOn()
    {
        app->key(QStringLiteral("Num_Lock"));
        app->key(QStringLiteral("ctrl+r"));
        app->key(QStringLiteral("Num_Lock"));
        // With no sound server Record reports its error (and takes its header away).
        QVERIFY(waitUntil([&] {
            return !app->xdotool({"search", "--onlyvisible", "--name", "^Error$"}).isEmpty();
        }));
    }

    void ctrlWithCapsLockStillCounts()
    {
        app->key(QStringLiteral("Caps_Lock"));
        app->key(QStringLiteral("ctrl+s"));
        app->key(QStringLiteral("Caps_Lock"));
        QVERIFY(app->waitForCaption(savedError()));
    }

    void secondInstanceRunsWithoutItsHotKeys()
    {
        AppUnderTest second(app->environment());
        QVERIFY(second.start());
        QVERIFY(second.running());
        QVERIFY2(!second.errorOutput().contains(QLatin1String("XCB error")),
                 qPrintable(second.errorOutput()));
        // The keys stay with the first instance.
        second.key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(savedError()));
        QCOMPARE(second.caption(), QStringLiteral("Vexa 录音机"));
    }
};

QTEST_GUILESS_MAIN(TestE2eWindow)
#include "tst_e2e_window.moc"
