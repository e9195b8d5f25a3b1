// SleepInhibitor against stand-ins of the desktop portal's Inhibit (on a private session bus:
// a back end that takes the request, one that fails, one that never answers) and of logind
// (on a second private bus given as the system bus).
#include "platform/desktop/SleepInhibitor.h"
#include "tests/desktop/StandIn.h"
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/SessionBus.h"

#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

Q_DECLARE_METATYPE(SleepInhibitor::Holder)

namespace
{
enum class Services { Portal, LogindOnly, Neither, PortalFailing, PortalMute };
enum class Ending { Unwanted, Destroyed };
} // namespace
Q_DECLARE_METATYPE(Services)
Q_DECLARE_METATYPE(Ending)

class TestSleepInhibitor : public QObject
{
    Q_OBJECT

    SessionBus session;
    SessionBus system;
    std::unique_ptr<StandIn> portal;
    std::unique_ptr<StandIn> logind;

    void startServices(Services services)
    {
        QString error;
        const std::map<Services, QString> portals{
            {Services::Portal, QStringLiteral("portal-inhibit")},
            {Services::PortalFailing, QStringLiteral("portal-inhibit-failing")},
            {Services::PortalMute, QStringLiteral("portal-inhibit-mute")}};
        if (const auto kind = portals.find(services); kind != portals.end()) {
            portal = std::make_unique<StandIn>();
            QVERIFY2(portal->start(kind->second, session, &error), qPrintable(error));
        }
        if (services != Services::Neither) {
            logind = std::make_unique<StandIn>();
            QVERIFY2(logind->start(QStringLiteral("logind"), system, &error), qPrintable(error));
        }
    }
    // The stand-in that should hold the inhibitor.
    StandIn* holderService(Services services)
    {
        return services == Services::Portal ? portal.get() : logind.get();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(session.start(&error), qPrintable(error));
        QVERIFY2(system.start(&error), qPrintable(error));
        session.applyToProcessEnvironment();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", system.address().toLocal8Bit());
    }

    void cleanup()
    {
        portal.reset();
        logind.reset();
    }

    void heldWhileWanted_data()
    {
        QTest::addColumn<Services>("services");
        QTest::addColumn<SleepInhibitor::Holder>("holder");
        QTest::newRow("portal offers it") << Services::Portal << SleepInhibitor::Holder::Portal;
        QTest::newRow("only logind") << Services::LogindOnly << SleepInhibitor::Holder::Logind;
        QTest::newRow("neither") << Services::Neither << SleepInhibitor::Holder::None;
        QTest::newRow("the portal's back end fails")
            << Services::PortalFailing << SleepInhibitor::Holder::Logind;
        QTest::newRow("the portal never says")
            << Services::PortalMute << SleepInhibitor::Holder::Logind;
    }

    // One inhibitor of sleep alone while wanted, none after; a second hold works as the first.
    void heldWhileWanted()
    {
        QFETCH(Services, services);
        QFETCH(SleepInhibitor::Holder, holder);
        startServices(services);
        SleepInhibitor inhibitor;
        QSignalSpy ended(&inhibitor, &SleepInhibitor::requestEnded);
        for (int round = 1; round <= 2; ++round) {
            inhibitor.setWanted(true);
            QVERIFY(ended.wait(10000));
            QCOMPARE(inhibitor.holder(), holder);
            if (services == Services::Neither) {
                inhibitor.setWanted(false);
                continue;
            }
            StandIn& service = *holderService(services);
            QVERIFY(service.waitForActive(1));
            const QStringList asked = service.lines(QStringLiteral("inhibit "));
            QCOMPARE(asked.size(), round);
            if (services == Services::Portal) {
                QVERIFY2(asked.last().startsWith(QLatin1String("inhibit flags=4 ")),
                         qPrintable(asked.last())); // suspend alone: never idle
                QVERIFY(logind->lines().isEmpty());
            } else {
                if (portal) // asked first, and its request let go
                    QVERIFY(waitUntil([&] {
                        return portal->lines(QStringLiteral("inhibit ")).size() == round &&
                               portal->active() == 0;
                    }));
                QVERIFY2(asked.last().startsWith(QLatin1String("inhibit what=sleep ")),
                         qPrintable(asked.last()));
                QVERIFY2(asked.last().contains(QLatin1String(" mode=block ")),
                         qPrintable(asked.last()));
            }
            inhibitor.setWanted(false);
            QVERIFY(service.waitForActive(0));
            QCOMPARE(inhibitor.holder(), SleepInhibitor::Holder::None);
        }
    }

    // A hold that nothing could take, let go before the answer, does not stop the next one.
    void failedHoldDoesNotStopTheNext()
    {
        SleepInhibitor inhibitor;
        QSignalSpy ended(&inhibitor, &SleepInhibitor::requestEnded);
        inhibitor.setWanted(true);
        inhibitor.setWanted(false);
        QVERIFY(ended.wait(10000));
        QCOMPARE(inhibitor.holder(), SleepInhibitor::Holder::None);
        startServices(Services::LogindOnly);
        inhibitor.setWanted(true);
        QVERIFY(logind->waitForActive(1));
    }

    void releases_data()
    {
        QTest::addColumn<Services>("services");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<Ending>("ending");
        for (const auto& [name, services] :
             {std::pair{"portal", Services::Portal}, std::pair{"logind", Services::LogindOnly}})
            for (const bool answered : {true, false})
                for (const auto& [endingName, ending] : {std::pair{"unwanted", Ending::Unwanted},
                                                         std::pair{"destroyed", Ending::Destroyed}})
                    QTest::addRow("%s, %s %s", name, endingName,
                                  answered ? "when held" : "while asking")
                        << services << answered << ending;
    }

    // Whenever it stops being wanted or goes (the program's exit), nothing stays held, also
    // when that happens before the service answered.
    void releases()
    {
        QFETCH(Services, services);
        QFETCH(bool, answered);
        QFETCH(Ending, ending);
        startServices(services);
        auto inhibitor = std::make_unique<SleepInhibitor>();
        QSignalSpy ended(inhibitor.get(), &SleepInhibitor::requestEnded);
        inhibitor->setWanted(true);
        StandIn& service = *holderService(services);
        if (answered) {
            QVERIFY(ended.wait(10000));
            QVERIFY(service.waitForActive(1));
        } else if (services == Services::LogindOnly) {
            // logind is asked once the portal's error is in: ends as soon as it asked
            QVERIFY(service.waitForLines(QStringLiteral("inhibit ")));
        }
        if (ending == Ending::Unwanted)
            inhibitor->setWanted(false);
        else
            inhibitor.reset();
        QVERIFY(service.waitForLines(QStringLiteral("inhibit ")));
        QVERIFY(service.waitForActive(0));
        QVERIFY(waitUntil([&] { return !inhibitor || !ended.isEmpty(); }));
        QCOMPARE(service.lines(QStringLiteral("inhibit ")).size(), 1);
        if (inhibitor)
            QCOMPARE(inhibitor->holder(), SleepInhibitor::Holder::None);
        if (services == Services::Portal) // let go by the program, not by its leaving the bus
            QCOMPARE(service.lines(QStringLiteral("close ")).size(), 1);
        if (!inhibitor)
            return;
        // The next recording holds it off again.
        inhibitor->setWanted(true);
        QVERIFY(service.waitForActive(1));
        QCOMPARE(service.lines(QStringLiteral("inhibit ")).size(), 2);
        inhibitor->setWanted(false);
        QVERIFY(service.waitForActive(0));
    }
};

QTEST_GUILESS_MAIN(TestSleepInhibitor)
#include "tst_desktop_sleepinhibitor.moc"
