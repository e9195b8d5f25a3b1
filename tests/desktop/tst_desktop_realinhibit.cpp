// SleepInhibitor against the real desktop portal of KDE Plasma as Debian 12 ships it
// (xdg-desktop-portal 1.16 with its KDE back end, on a private bus and X display): the portal
// answers the request at once and says by its Response that the back end took it; logind (a
// stand-in on a second private bus given as the system bus) is not asked.
#include "platform/desktop/SleepInhibitor.h"
#include "tests/desktop/StandIn.h"
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/KdePortalStack.h"
#include "tests/harness/SessionBus.h"
#include "tests/harness/XServer.h"

#include <QSignalSpy>
#include <QTest>

class TestRealInhibit : public QObject
{
    Q_OBJECT

    XServer x;
    SessionBus session;
    SessionBus system;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(x.start(&error), qPrintable(error));
        QVERIFY2(session.start(&error), qPrintable(error));
        QVERIFY2(system.start(&error), qPrintable(error));
        session.applyToProcessEnvironment();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", system.address().toLocal8Bit());
    }

    void thePortalHoldsIt()
    {
        KdePortalStack desktop(session, x);
        QString error;
        QVERIFY2(desktop.start(&error), qPrintable(error));
        StandIn logind;
        QVERIFY2(logind.start(QStringLiteral("logind"), system, &error), qPrintable(error));
        SleepInhibitor inhibitor;
        QSignalSpy ended(&inhibitor, &SleepInhibitor::requestEnded);
        inhibitor.setWanted(true);
        QVERIFY(ended.wait(20000));
        QCOMPARE(inhibitor.holder(), SleepInhibitor::Holder::Portal);
        inhibitor.setWanted(false);
        QCOMPARE(inhibitor.holder(), SleepInhibitor::Holder::None);
        QVERIFY(logind.lines().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRealInhibit)
#include "tst_desktop_realinhibit.moc"
