// The recorder's end and the sender's end of the remote commands, on a private session bus.
#include "app/RemoteCommand.h"
#include "platform/desktop/ApplicationBus.h"
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/SessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

#include <future>

using namespace std::chrono_literals;

namespace
{
// The dotted id the service claims on the bus and the sender addresses; objectPathFollowsTheAppId
// checks that its dots become the slashes of the object path.
const QString AppId = QStringLiteral("com.ardentix.Sonvelle");
}

class TestAppBus : public QObject
{
    Q_OBJECT

    SessionBus bus;
    // Qt Test runs the slots in the order they are declared, so startService creates this before
    // actionReachesTheRecorder and unknownActionIsRefused use it, and it stays alive for the rest
    // of the run.
    std::unique_ptr<ApplicationService> service;

    // The sender blocks on its own connection; the service answers from this thread's loop.
    ActionSent sendFromAnotherThread(const QString& action)
    {
        // launch::async forces a separate thread, so this thread stays free to run the loop the
        // service answers from; 5000ms bounds how long the sender waits for a reply.
        auto sending = std::async(std::launch::async,
                                  [action] { return activateRemoteAction(AppId, action, 5000ms); });
        // wait_for(0ms) only reports readiness and never blocks, so the waiting is left to
        // waitUntil and its repeated checks.
        waitUntil([&] { return sending.wait_for(0ms) == std::future_status::ready; });
        // Returns the sender's ActionSent, or rethrows anything the sending thread threw.
        return sending.get();
    }

private slots:
    void initTestCase()
    {
        QString error;
        // The error text is only filled in when start fails, and it becomes the failure message.
        QVERIFY2(bus.start(&error), qPrintable(error));
        // Done once, before any later slot opens a session-bus connection or sends.
        bus.applyToProcessEnvironment();
    }

    void objectPathFollowsTheAppId()
    {
        QCOMPARE(applicationObjectPath(AppId), QStringLiteral("/com/ardentix/Sonvelle"));
    }

    void withNoRecorderNothingIsDelivered()
    {
        // This runs before startService, so nothing owns the id yet; the outcome must be
        // NoInstance, not Failed.
        QCOMPARE(sendFromAnotherThread(QStringLiteral("record")).delivery,
                 ActionDelivery::NoInstance);
    }

    void startService()
    {
        service = std::make_unique<ApplicationService>(AppId, remoteCommandNames());
        QCOMPARE(service->claim(5000ms), ApplicationService::Claim::Owned);
        // Confirms from the bus daemon's side that the name is registered before any sender looks
        // for it.
        QVERIFY(waitUntil([]() -> bool {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(AppId).value();
        }));
    }

    void actionReachesTheRecorder_data()
    {
        QTest::addColumn<QString>("action");
        // One row per remote command name, so every name the service was built with is sent once.
        for (const QString& name : remoteCommandNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void actionReachesTheRecorder()
    {
        QFETCH(QString, action);
        // The spy is attached before sending, so an emission cannot happen before it is watching.
        QSignalSpy spy(service.get(), &ApplicationService::actionActivated);
        QCOMPARE(sendFromAnotherThread(action).delivery, ActionDelivery::Delivered);
        // The reply can come back before the signal is seen here; QTRY_COMPARE keeps processing
        // events until the count reaches 1.
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), action);
    }

    void unknownActionIsRefused()
    {
        QSignalSpy spy(service.get(), &ApplicationService::actionActivated);
        const ActionSent sent = sendFromAnotherThread(QStringLiteral("erase"));
        // A refused name fails delivery, and the error text must name the action that was refused.
        QCOMPARE(sent.delivery, ActionDelivery::Failed);
        QVERIFY2(sent.error.contains(QLatin1String("erase")), qPrintable(sent.error));
        // Emissions come in order: one for "erase" would come before this one.
        QCOMPARE(sendFromAnotherThread(QStringLiteral("stop")).delivery, ActionDelivery::Delivered);
        // Exactly one emission, and it is for "stop", so "erase" emitted nothing.
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("stop"));
    }
};

QTEST_GUILESS_MAIN(TestAppBus)
#include "tst_app_bus.moc"
