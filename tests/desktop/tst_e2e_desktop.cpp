// The real program with the desktop's services as stand-ins on private buses: sleep held off
// from Record to Stop, a notice of a recording saved behind another window, and a recorded
// file shown in the file manager from the list's context menu.
#include "tests/desktop/StandIn.h"
#include "tests/e2e/WindowProbe.h"
#include "tests/harness/FocusedClient.h"
#include "tests/harness/SessionBus.h"
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/WavTestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>

class TestE2eDesktop : public SoundAppTest
{
    Q_OBJECT

    SessionBus session;
    SessionBus system; // logind's bus
    std::unique_ptr<StandIn> portal;
    std::unique_ptr<StandIn> logind;
    std::unique_ptr<StandIn> notifications;
    std::unique_ptr<StandIn> fileManager;
    FocusedClient other;
    QTemporaryDir tools; // an xdg-open that writes down what it was asked to open
    QTemporaryDir shots;

    void startService(std::unique_ptr<StandIn>& service, const QString& kind, const SessionBus& bus)
    {
        service = std::make_unique<StandIn>();
        QString error;
        QVERIFY2(service->start(kind, bus, &error), qPrintable(error));
    }
    // The stand-in that holds off sleep: the portal when there is one, else logind.
    StandIn& sleepService() { return portal ? *portal : *logind; }
    QString released() { return portal ? QStringLiteral("close ") : QStringLiteral("released "); }
    QString opened() const { return tools.filePath(QStringLiteral("opened")); }

    void startProgram()
    {
        QProcessEnvironment& env = app->environment();
        env = session.environment(env);
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system.address());
        env.insert(QStringLiteral("PATH"), tools.path() + u':' + env.value(QStringLiteral("PATH")));
        QVERIFY(app->start());
    }
    void recordAndStop(int n)
    {
        startRecording();
        feed(sineTone(440), 0.5);
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle%1.wav  Saved!").arg(n)));
    }
    bool captureCorked() const
    {
        return pulse->recordingStreams().contains(QLatin1String("Corked: yes"));
    }

private slots:
    void initTestCase()
    {
        startDisplay();
        QString error;
        QVERIFY2(session.start(&error), qPrintable(error));
        QVERIFY2(system.start(&error), qPrintable(error));
        QFile xdgOpen(tools.filePath(QStringLiteral("xdg-open")));
        QVERIFY(xdgOpen.open(QIODevice::WriteOnly));
        xdgOpen.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opened\"\n");
        xdgOpen.close();
        QVERIFY(xdgOpen.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner));
    }

    void init() { startSoundAndProgram(1); }

    void cleanup()
    {
        other.stop();
        endSoundAndProgram();
        portal.reset();
        logind.reset();
        notifications.reset();
        fileManager.reset();
    }

    void sleepHeldFromRecordToStop_data()
    {
        QTest::addColumn<bool>("withPortal");
        QTest::newRow("portal") << true;
        QTest::newRow("logind") << false;
    }

    // One inhibitor from Record, through a pause, to Stop; none after.
    void sleepHeldFromRecordToStop()
    {
        QFETCH(bool, withPortal);
        if (withPortal)
            startService(portal, QStringLiteral("portal-inhibit"), session);
        startService(logind, QStringLiteral("logind"), system);
        startProgram();
        StandIn& service = sleepService();
        // Nothing held before Record: the window up, nothing asked of the service in the
        // seconds after (where a hold taken at start-up would have arrived), and none at all
        // until the key.
        QVERIFY2(!service.waitForLines(QString(), 1, 3000),
                 qPrintable(service.lines().join(QLatin1Char('\n'))));
        startRecording();
        QVERIFY(service.waitForActive(1));
        app->key(QStringLiteral("ctrl+p"));
        QVERIFY(waitUntil([&] { return captureCorked(); }, SoundDeadline));
        QCOMPARE(service.lines(released()).size(), 0);
        app->key(QStringLiteral("ctrl+p"));
        QVERIFY(waitUntil([&] { return capturing(); }, SoundDeadline));
        feed(sineTone(440), 0.3); // a recording stopped before any sound leaves no file
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
        QVERIFY(service.waitForActive(0));
        QCOMPARE(service.lines(QStringLiteral("inhibit ")).size(), 1);
        QCOMPARE(service.lines(released()).size(), 1);
        if (withPortal)
            QVERIFY(logind->lines().isEmpty());
    }

    void sleepReleasedAtExit_data() { sleepHeldFromRecordToStop_data(); }

    // The program ends while it records: whatever held off sleep is let go.
    void sleepReleasedAtExit()
    {
        QFETCH(bool, withPortal);
        if (withPortal)
            startService(portal, QStringLiteral("portal-inhibit"), session);
        startService(logind, QStringLiteral("logind"), system);
        startProgram();
        startRecording();
        QVERIFY(sleepService().waitForActive(1));
        app->stop();
        QVERIFY(app->exitedCleanly());
        QVERIFY(sleepService().waitForActive(0));
        QCOMPARE(sleepService().lines(QStringLiteral("inhibit ")).size(), 1);
        QCOMPARE(sleepService().lines(released()).size(), 1); // let go, not left behind
    }

    // The sound server goes while the program records behind another window: sleep is let
    // go and a notice tells of the failure.
    void failureLetsGoAndIsTold()
    {
        startService(portal, QStringLiteral("portal-inhibit"), session);
        startService(notifications, QStringLiteral("notifications"), session);
        startProgram();
        QVERIFY(other.start(*app));
        startRecording();
        QVERIFY(portal->waitForActive(1));
        feed(sineTone(440), 0.5);
        QVERIFY(::kill(pid_t(pulse->pid()), SIGKILL) == 0);
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Record Error"),
                                    SoundDeadline));
        QVERIFY(portal->waitForActive(0));
        QVERIFY(notifications->waitForLines(QStringLiteral("notify ")));
        const QString note = notifications->lines(QStringLiteral("notify ")).first();
        QVERIFY2(note.contains(QStringLiteral(" summary=录音失败 body=Sonvelle1.wav")),
                 qPrintable(note));
    }

    // A recording saved with the window in front is told by its caption alone; one saved while
    // another client has the focus gets one notice, whose actions play the file and open its
    // folder.
    void noticeOnlyBehindAnotherWindow()
    {
        startService(notifications, QStringLiteral("notifications"), session);
        startProgram();
        app->xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), app->windowId()});
        recordAndStop(1);
        QVERIFY(other.start(*app));
        recordAndStop(2);
        QVERIFY(notifications->waitForLines(QStringLiteral("notify ")));
        const QStringList notes = notifications->lines(QStringLiteral("notify "));
        QCOMPARE(notes.size(), 1); // the first save, told before the second, would be here
        QVERIFY2(notes[0].contains(QStringLiteral(" summary=录音已保存 body=Sonvelle2.wav ")),
                 qPrintable(notes[0]));
        const QString id =
            QRegularExpression(QStringLiteral("^notify id=(\\d+) ")).match(notes[0]).captured(1);

        notifications->command(QStringLiteral("invoke %1 open-folder").arg(id));
        QVERIFY(waitUntil([&] { return readFile(opened()).endsWith('\n'); }));
        const QUrl folder = QUrl::fromLocalFile(QDir::cleanPath(app->programDirectory()));
        QCOMPARE(QString::fromUtf8(readFile(opened())).trimmed(),
                 QString::fromUtf8(folder.toEncoded()));

        notifications->command(QStringLiteral("invoke %1 play").arg(id));
        QVERIFY(waitUntil([&] { return playIndicatorLit(*app, shots); }, SoundDeadline));
    }

    // 打开所在文件夹 from the context menu of the recorded files' list (right click on its
    // first line, then the menu's second entry by keys): the file manager is asked to show
    // the file; without one the folder opens by URL.
    void showInFolderFromTheList_data()
    {
        QTest::addColumn<bool>("withFileManager");
        QTest::newRow("file manager") << true;
        QTest::newRow("none") << false;
    }
    void showInFolderFromTheList()
    {
        QFETCH(bool, withFileManager);
        if (withFileManager)
            startService(fileManager, QStringLiteral("filemanager"), session);
        QFile::remove(opened());
        startProgram();
        recordAndStop(1);
        const QString pid = QString::number(app->pid());
        const auto shown = [&] {
            return app->xdotool({"search", "--onlyvisible", "--pid", pid}).trimmed().split(u'\n');
        };
        const qsizetype windows = shown().size();
        constexpr QPoint FirstLine{40, 64}; // of sMMRecorded at (16, 56)
        app->xdotool({"mousemove", "--window", app->windowId(), QString::number(FirstLine.x()),
                      QString::number(FirstLine.y()), "click", "3"});
        QVERIFY(waitUntil([&] { return shown().size() > windows; })); // the menu is up
        app->key(QStringLiteral("Down"));
        app->key(QStringLiteral("Down"));
        app->key(QStringLiteral("Return"));

        const QString file =
            QDir::cleanPath(app->programDirectory()) + QStringLiteral("/Sonvelle1.wav");
        if (withFileManager) {
            QVERIFY(fileManager->waitForLines(QStringLiteral("showitems ")));
            QCOMPARE(fileManager->lines(QStringLiteral("showitems ")),
                     QStringList{QStringLiteral("showitems uris=") +
                                 QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded()) +
                                 QStringLiteral(" startup=")});
            QVERIFY(!QFile::exists(opened()));
        } else {
            QVERIFY(waitUntil([&] { return readFile(opened()).endsWith('\n'); }));
            const QUrl folder = QUrl::fromLocalFile(QDir::cleanPath(app->programDirectory()));
            QCOMPARE(QString::fromUtf8(readFile(opened())).trimmed(),
                     QString::fromUtf8(folder.toEncoded()));
        }
    }
};

QTEST_GUILESS_MAIN(TestE2eDesktop)
#include "tst_e2e_desktop.moc"
