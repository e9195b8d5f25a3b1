// The portal back end of the global hot keys against a stand-in portal on a private bus.
#include "platform/hotkeys/GlobalHotKeys.h"
#include "platform/hotkeys/HotKeyDecode.h"
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/SessionBus.h"
#include "tests/harness/StandInPortal.h"

#include <QSignalSpy>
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

    void registersThenBindsWithThePreferredTriggers()
    {
        StandInPortal portal(bus.address());
        QVERIFY(portal.start());
        auto keys = portalKeys();
        keys->bind(recorderBindings());
        QVERIFY(waitUntil([&] { return portal.shortcuts().size() == 3; }));
        QCOMPARE(portal.calls(), (QStringList{"Register", "CreateSession", "BindShortcuts"}));
        QCOMPARE(portal.registeredIds(), QStringList{AppId});
        QMap<QString, QString> triggers;
        for (const StandInPortal::Shortcut& shortcut : portal.shortcuts()) {
            triggers.insert(shortcut.id, shortcut.preferredTrigger);
            QVERIFY2(!shortcut.description.isEmpty(), qPrintable(shortcut.id));
        }
        QCOMPARE(triggers, (QMap<QString, QString>{
                               {"record", "CTRL+R"}, {"pause", "CTRL+P"}, {"stop", "CTRL+S"}}));
        QCOMPARE(fallbacks, 0);
    }

    void eachActivationRunsItsAction()
    {
        StandInPortal portal(bus.address());
        QVERIFY(portal.start());
        auto keys = portalKeys();
        QSignalSpy spy(keys.get(), &GlobalHotKeys::activated);
        keys->bind(recorderBindings());
        QVERIFY(waitUntil([&] { return portal.calls().contains("BindShortcuts"); }));
        // Signals come in order: the unknown id would show before Stop.
        for (const char* id : {"record", "unknown", "pause", "stop"})
            QVERIFY(portal.activate(QLatin1String(id)));
        QVERIFY(waitUntil([&] { return spy.size() >= 3; }));
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(0).at(0).value<HotKeyAction>(), HotKeyAction::Record);
        QCOMPARE(spy.at(1).at(0).value<HotKeyAction>(), HotKeyAction::Pause);
        QCOMPARE(spy.at(2).at(0).value<HotKeyAction>(), HotKeyAction::Stop);
    }

    void unbindClosesTheSession()
    {
        StandInPortal portal(bus.address());
        QVERIFY(portal.start());
        auto keys = portalKeys();
        keys->bind(recorderBindings());
        QVERIFY(waitUntil([&] { return portal.calls().contains("BindShortcuts"); }));
        keys->unbind();
        QVERIFY(waitUntil([&] { return portal.calls().contains("Close"); }));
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
        QTest::newRow("granted") << true << true << int(A::Grant) << false;
        QTest::newRow("granted, no registry") << true << false << int(A::Grant) << false;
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
