// The portal back end of the global hot keys against a stand-in portal on a private bus.
#include "platform/hotkeys/GlobalHotKeys.h"
#include "platform/hotkeys/HotKeyDecode.h"
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/SessionBus.h"
#include "tests/harness/StandInPortal.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace
{
const QString AppId = QStringLiteral("com.ardentix.Sonvelle");

// What the portal back end falls back on: it keeps what it was asked to bind.
class KeptHotKeys : public GlobalHotKeys
{
public:
    explicit KeptHotKeys(QList<HotKeyBinding>* bound) : bound_(bound) {}
    void bind(const QList<HotKeyBinding>& bindings) override { *bound_ = bindings; }
    void unbind() override { bound_->clear(); }

private:
    QList<HotKeyBinding>* bound_;
};

QList<HotKeyBinding> recorderBindings()
{
    return {{HotKeyAction::Pause, QStringLiteral("hotkey"), HotKeyModifier::Control, 'P'},
            {HotKeyAction::Record, QStringLiteral("hotkey2"), HotKeyModifier::Control, 'R'},
            {HotKeyAction::Stop, QStringLiteral("hotkey3"), HotKeyModifier::Control, 'S'}};
}
} // namespace

Q_DECLARE_METATYPE(HotKeyBinding)

class TestHotKeysPortal : public QObject
{
    Q_OBJECT

    SessionBus bus;
    QList<HotKeyBinding> fallbackBound;
    int fallbacks = 0;

    std::unique_ptr<GlobalHotKeys> portalKeys(PortalLimits limits = {})
    {
        return createPortalGlobalHotKeys(
            nullptr, AppId,
            [this] {
                ++fallbacks;
                return std::make_unique<KeptHotKeys>(&fallbackBound);
            },
            limits);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(bus.start(&error), qPrintable(error));
        bus.applyToProcessEnvironment();
    }

    void init()
    {
        fallbackBound.clear();
        fallbacks = 0;
    }

    // KDE Plasma 5.27 and 6.0 bind only what CreateSession brings (their BindShortcuts opens
    // the settings instead: never called when every shortcut has a key); GNOME and Plasma 6.1
    // bind in BindShortcuts. The host registry came with portal 1.20.
    void bindsWhereTheDesktopBinds_data()
    {
        QTest::addColumn<int>("bindsIn");
        QTest::addColumn<bool>("registry");
        QTest::addColumn<QStringList>("calls");
        using B = StandInPortal::BindsIn;
        const QStringList kde{"Register", "CreateSession"};
        const QStringList gnome{"Register", "CreateSession", "BindShortcuts"};
        QTest::newRow("in CreateSession (Plasma 5.27)") << int(B::CreateSession) << false << kde;
        QTest::newRow("in BindShortcuts (GNOME)") << int(B::BindShortcuts) << false << gnome;
        QTest::newRow("in BindShortcuts, host registry (portal 1.20)")
            << int(B::BindShortcuts) << true << gnome;
    }

    void bindsWhereTheDesktopBinds()
    {
        QFETCH(int, bindsIn);
        QFETCH(bool, registry);
        QFETCH(QStringList, calls);
        StandInPortal portal(bus.address());
        portal.bindsIn = StandInPortal::BindsIn(bindsIn);
        portal.hasRegistry = registry;
        QVERIFY(portal.start());
        auto keys = portalKeys();
        QSignalSpy notBound(keys.get(), &GlobalHotKeys::notBound);
        keys->bind(recorderBindings());
        QVERIFY(waitUntil([&] { return portal.bound().size() == 3; }));
        QCOMPARE(portal.registeredIds(), registry ? QStringList{AppId} : QStringList{});
        QMap<QString, QString> triggers;
        for (const StandInPortal::Shortcut& shortcut : portal.shortcuts()) {
            triggers.insert(shortcut.id, shortcut.preferredTrigger);
            QVERIFY2(!shortcut.description.isEmpty(), qPrintable(shortcut.id));
        }
        QCOMPARE(triggers, (QMap<QString, QString>{
                               {"record", "CTRL+R"}, {"pause", "CTRL+P"}, {"stop", "CTRL+S"}}));
        // Whatever comes after the answers has come once a press has been delivered (a press
        // before the session's answer reached the program goes unheard, as on a desktop).
        QSignalSpy activated(keys.get(), &GlobalHotKeys::activated);
        QVERIFY(waitUntil([&] {
            portal.activate(QStringLiteral("record"));
            return activated.wait(500);
        }));
        QCOMPARE(portal.calls(), calls);
        QCOMPARE(fallbacks, 0);
        QCOMPARE(notBound.size(), 0);
    }

    // The desktop keeps the user's keys under the session's token: the same in every run.
    void theSessionIsTheSameFromRunToRun()
    {
        StandInPortal portal(bus.address());
        QVERIFY(portal.start());
        QStringList sessions;
        for (int run = 0; run < 2; ++run) {
            auto keys = portalKeys();
            keys->bind(recorderBindings());
            QVERIFY(waitUntil([&] { return !portal.session().isEmpty(); }));
            sessions << portal.session().section(u'/', -1);
            keys.reset();
            QVERIFY(waitUntil([&] { return portal.session().isEmpty(); }));
        }
        QCOMPARE(sessions.size(), 2);
        QCOMPARE(sessions[0], sessions[1]);
    }

    // A key another program holds is left without one: that action alone goes to the X11
    // grabs, and the user hears of it once.
    void aKeyTheDesktopLeavesUnsetFallsBack_data()
    {
        QTest::addColumn<int>("bindsIn");
        using B = StandInPortal::BindsIn;
        QTest::newRow("in CreateSession (Plasma 5.27)") << int(B::CreateSession);
        QTest::newRow("in BindShortcuts (GNOME)") << int(B::BindShortcuts);
    }

    void aKeyTheDesktopLeavesUnsetFallsBack()
    {
        QFETCH(int, bindsIn);
        StandInPortal portal(bus.address());
        portal.bindsIn = StandInPortal::BindsIn(bindsIn);
        portal.takenTriggers = {QStringLiteral("CTRL+S")};
        QVERIFY(portal.start());
        auto keys = portalKeys();
        QSignalSpy notBound(keys.get(), &GlobalHotKeys::notBound);
        keys->bind(recorderBindings());
        QVERIFY(notBound.wait(5000));
        QCOMPARE(notBound.size(), 1);
        const auto left = notBound.at(0).at(0).value<QList<HotKeyBinding>>();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.at(0).action, HotKeyAction::Stop);
        QCOMPARE(fallbacks, 1);
        QCOMPARE(fallbackBound.size(), 1);
        QCOMPARE(fallbackBound.at(0).action, HotKeyAction::Stop);
        QCOMPARE(portal.bound(), (QStringList{"pause", "record"}));
        // The session stays for the keys it has.
        QSignalSpy activated(keys.get(), &GlobalHotKeys::activated);
        QVERIFY(portal.activate(QStringLiteral("record")));
        QVERIFY(activated.wait(5000));
    }

    // A press runs its action once however long the key is held; the next press again.
    void eachActivationRunsItsAction()
    {
        StandInPortal portal(bus.address());
        QVERIFY(portal.start());
        auto keys = portalKeys();
        QSignalSpy spy(keys.get(), &GlobalHotKeys::activated);
        keys->bind(recorderBindings());
        QVERIFY(waitUntil([&] { return portal.bound().size() == 3; }));
        // Signals come in order: the unknown id would show before Stop.
        QVERIFY(portal.activate(QStringLiteral("record")));
        QVERIFY(portal.activate(QStringLiteral("unknown")));
        QVERIFY(portal.activate(QStringLiteral("pause"), 2));
        QVERIFY(portal.activate(QStringLiteral("pause")));
        QVERIFY(portal.activate(QStringLiteral("stop")));
        QVERIFY(waitUntil([&] { return spy.size() >= 4; }));
        QCOMPARE(spy.size(), 4);
        QCOMPARE(spy.at(0).at(0).value<HotKeyAction>(), HotKeyAction::Record);
        QCOMPARE(spy.at(1).at(0).value<HotKeyAction>(), HotKeyAction::Pause);
        QCOMPARE(spy.at(2).at(0).value<HotKeyAction>(), HotKeyAction::Pause);
        QCOMPARE(spy.at(3).at(0).value<HotKeyAction>(), HotKeyAction::Stop);
    }

    // By org.freedesktop.portal.Session.Close, the only Close that ends a session.
    void unbindClosesTheSession()
    {
        StandInPortal portal(bus.address());
        QVERIFY(portal.start());
        auto keys = portalKeys();
        keys->bind(recorderBindings());
        QVERIFY(waitUntil([&] { return portal.bound().size() == 3; }));
        const QString session = portal.session();
        keys->unbind();
        QVERIFY(waitUntil([&] { return portal.closedSessions().contains(session); }));
        QCOMPARE(fallbacks, 0);
    }

    // Where the portal does not bind, the same bindings go to the X11 grabs.
    void fallsBackWhereThePortalDoesNotBind_data()
    {
        QTest::addColumn<bool>("portalOnBus");
        QTest::addColumn<bool>("registry");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fallsBack");
        using A = StandInPortal::Answer;
        QTest::newRow("granted") << true << false << int(A::Grant) << false;
        QTest::newRow("granted, host registry") << true << true << int(A::Grant) << false;
        QTest::newRow("refused") << true << true << int(A::Refuse) << true;
        QTest::newRow("never answers") << true << true << int(A::Silent) << true;
        QTest::newRow("no portal on the bus") << false << true << int(A::Grant) << true;
    }

    void fallsBackWhereThePortalDoesNotBind()
    {
        QFETCH(bool, portalOnBus);
        QFETCH(bool, registry);
        QFETCH(int, answer);
        QFETCH(bool, fallsBack);
        StandInPortal portal(bus.address());
        portal.hasRegistry = registry;
        portal.bindAnswer = StandInPortal::Answer(answer);
        if (portalOnBus)
            QVERIFY(portal.start());
        auto keys = portalKeys({std::chrono::milliseconds(3000), std::chrono::milliseconds(500)});
        keys->bind(recorderBindings());
        if (portalOnBus)
            QVERIFY(waitUntil([&] { return portal.calls().contains("BindShortcuts"); }));
        // Past the binding's limit whatever is going to happen has happened.
        QVERIFY(waitUntil([&] { return fallbacks > 0; }, 2000) == fallsBack);
        QCOMPARE(fallbacks, fallsBack ? 1 : 0);
        QCOMPARE(fallbackBound.size(), fallsBack ? 3 : 0);
    }
};

QTEST_GUILESS_MAIN(TestHotKeysPortal)
#include "tst_hotkeys_portal.moc"
