// The real recorder on a Wayland session's desktop portal: a stand-in portal on a private
// session bus (GNOME's back end, which binds in BindShortcuts, on portal 1.20 with its host
// registry; Debian 12 ships neither) binds its global shortcuts and activates them; where the
// portal has none, or refuses, the X11 grabs serve. A private X display (the program on xcb, as
// through XWayland) and a private sound server.
#include "tests/harness/FocusedClient.h"
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/StandInPortal.h"
#include "tests/harness/WavTestFiles.h"

#include <QFileInfo>
#include <QTest>

namespace
{
constexpr int Deadline = 20000;
}

class TestE2ePortal : public SoundAppTest
{
    Q_OBJECT

    FocusedClient other;
    std::unique_ptr<StandInPortal> portal;

private slots:
    void initTestCase() { startDisplayAndBus(); }

    void init()
    {
        startSoundAndProgramOnBus(1);
        app->environment().insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        portal = std::make_unique<StandInPortal>(bus.address());
    }

    void cleanup()
    {
        other.stop();
        endSoundAndProgram();
        portal.reset();
    }

    void shortcutsBoundThroughThePortalDriveARecording()
    {
        portal->hasRegistry = true;
        QString error;
        QVERIFY2(portal->start(&error), qPrintable(error));
        QVERIFY(app->start());
        QVERIFY(other.start(*app));
        QVERIFY(waitUntil([&] { return portal->shortcuts().size() == 3; }, Deadline));
        QCOMPARE(portal->registeredIds(), QStringList{"com.ardentix.Sonvelle"});
        QCOMPARE(portal->calls(), (QStringList{"Register", "CreateSession", "BindShortcuts"}));
        QMap<QString, QString> triggers;
        for (const StandInPortal::Shortcut& shortcut : portal->shortcuts())
            triggers.insert(shortcut.id, shortcut.preferredTrigger);
        QCOMPARE(triggers, (QMap<QString, QString>{
                               {"record", "CTRL+R"}, {"pause", "CTRL+P"}, {"stop", "CTRL+S"}}));
        // The keys themselves are not grabbed: they reach the client with the focus.
        app->key(QStringLiteral("ctrl+r"));
        const QString saw = other.sawUpToNow(*app);
        QVERIFY2(saw.contains(QLatin1String("keysym 0x72, r)")), qPrintable(saw));
        QVERIFY(!capturing());

        QVERIFY(portal->activate(QStringLiteral("record")));
        QVERIFY2(waitUntil([&] { return capturing(); }, Deadline), qPrintable(app->errorOutput()));
        feed(sineTone(440), 1.0);
        QVERIFY(waitForSound(recording(1), Deadline, 0.9).valid);

        QVERIFY(portal->activate(QStringLiteral("pause")));
        QVERIFY(waitUntil([&] { return captureHeld(); }, Deadline));
        feed(sineTone(440), 0.3); // whatever was under way has landed
        const qint64 paused = QFileInfo(recording(1)).size();
        feed(sineTone(440), 1.0);
        QCOMPARE(QFileInfo(recording(1)).size(), paused);

        QVERIFY(portal->activate(QStringLiteral("pause")));
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        feed(sineTone(440), 0.5);
        QVERIFY(waitUntil([&] { return QFileInfo(recording(1)).size() > paused; }, Deadline));

        QVERIFY(portal->activate(QStringLiteral("stop")));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
        QVERIFY(readWav(recording(1)).valid);
    }

    // No global shortcuts in the portal: Ctrl+R and Ctrl+S through XTEST, from another
    // client's focus, reach the X11 grabs.
    void withoutThePortalsShortcutsTheX11GrabsServe_data()
    {
        QTest::addColumn<bool>("portalOnBus");
        QTest::newRow("no portal on the bus") << false;
        QTest::newRow("portal refuses") << true;
    }

    void withoutThePortalsShortcutsTheX11GrabsServe()
    {
        QFETCH(bool, portalOnBus);
        portal->bindAnswer = StandInPortal::Answer::Refuse;
        if (portalOnBus)
            QVERIFY(portal->start());
        QVERIFY(app->start());
        QVERIFY(other.start(*app));
        if (portalOnBus)
            QVERIFY(waitUntil(
                [&] { return app->errorOutput().contains(QStringLiteral("改用 X11 热键")); },
                Deadline));
        startRecording();
        feed(sineTone(440), 0.3); // a recording stopped before any sound leaves no file
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
    }
};

QTEST_GUILESS_MAIN(TestE2ePortal)
#include "tst_e2e_portal.moc"
