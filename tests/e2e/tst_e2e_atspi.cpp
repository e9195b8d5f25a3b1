// The real program as a screen reader finds it: Debian's AT-SPI bus launcher and registry on
// the test's session bus, the program with its accessibility on, and a small AT-SPI client
// (atspi_client.py, through pyatspi) walking its window and pressing its buttons.
#include "tests/harness/SettingsFile.h"
#include "tests/harness/SoundAppTest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <csignal>

namespace
{

// How long initTestCase waits, through waitUntil, for the launcher to name the accessibility bus
// on the session bus.
constexpr int Deadline = 30000;

// One object of the program's accessible tree as the client's walk prints it, one JSON line each:
// its role and name as text, the names of its actions, and whether it is showing.
struct Accessible {
    QString role, name;
    QStringList actions;
    bool showing = false;
};

// The processes a process started (found by their parent in /proc), to end them by id.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    // Any folder whose stat file cannot be opened, such as a process that ended since the listing,
    // is passed over.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // A stat line reads "pid (comm) state ppid ...", and comm may hold spaces or brackets, so
        // the fields are cut after the last ')' and its space: for "812 (dbus-daemon) S 800 ..."
        // fields[0] is "S" and fields[1] is 800, the parent's id.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            children << entry.toLongLong();
    }
    return children;
}

} // namespace

class TestE2eAtspi : public SoundAppTest
{
    Q_OBJECT

    QProcess launcher; // at-spi-bus-launcher: the accessibility bus and its registry

    // The client runs on the test's session bus over the X display's environment, and gets the
    // program's process id in SONVELLE_PID.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment env = bus.environment(x.environment());
        env.insert(QStringLiteral("SONVELLE_PID"), QString::number(app->pid()));
        return env;
    }

    // What the client prints; empty and a failure message when it fails.
    QString runClient(const QStringList& args, QString* failure)
    {
        QProcess client;
        client.setProcessEnvironment(clientEnvironment());
        client.start(QStringLiteral("/usr/bin/python3"), // Debian's, where python3-pyatspi is
                     QStringList{QStringLiteral(SONVELLE_ATSPI_CLIENT)} + args);
        // A client that runs past 60 s or exits non-zero is killed and reaped before its standard
        // error is read into failure; on success failure is left as it was, so callers pass it in
        // empty.
        if (!client.waitForFinished(60000) || client.exitCode() != 0) {
            client.kill();
            client.waitForFinished();
            *failure = QString::fromUtf8(client.readAllStandardError());
            return {};
        }
        return QString::fromUtf8(client.readAllStandardOutput());
    }

    QList<Accessible> walk()
    {
        QString failure;
        const QString lines = runClient({QStringLiteral("walk")}, &failure);
        // QVERIFY2 ends in a bare return, which cannot stand in a function returning a list; in
        // the lambda it marks the test failed and leaves only the lambda, so walk goes on with
        // empty text and returns no objects.
        [&] { QVERIFY2(failure.isEmpty(), qPrintable(failure)); }();
        QList<Accessible> objects;
        for (const QString& line : lines.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            Accessible a{o[QLatin1String("role")].toString(),
                         o[QLatin1String("name")].toString(),
                         {},
                         o[QLatin1String("showing")].toBool()};
            for (const auto& action : o[QLatin1String("actions")].toArray())
                a.actions << action.toString();
            objects << a;
        }
        return objects;
    }

    // The settings go into the program's home and the variable into its environment before
    // app->start(), so the started program has both; the variable turns on Qt's AT-SPI bridge
    // whatever the desktop's setting.
    void startProgram(const QByteArray& settings)
    {
        startSoundAndProgramOnBus(0);
        QVERIFY(writeSettingsFile(app->home(), settings));
        app->environment().insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                                  QStringLiteral("1"));
        QVERIFY(app->start());
    }

private slots:
    void initTestCase()
    {
        startDisplayAndBus();
        launcher.setProcessEnvironment(bus.environment(x.environment()));
        launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                       {QStringLiteral("--launch-immediately")});
        QVERIFY2(launcher.waitForStarted(), qPrintable(launcher.errorString()));
        // The launcher names the accessibility bus on the session bus once that bus runs.
        QDBusConnection session =
            QDBusConnection::connectToBus(bus.address(), QStringLiteral("atspi-test"));
        QVERIFY(session.isConnected());
        // The connection is named atspi-test so that cleanupTestCase can drop it by that name.
        QVERIFY(waitUntil(
            [&] {
                return session.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"));
            },
            Deadline));
    }

    // Children are found by their parent's id, so each daemon's children are listed and signalled
    // while it still lives; once a parent has ended, its children would no longer be found under
    // it. The launcher then gets SIGTERM, and SIGKILL if it has not ended within 10 s.
    void cleanupTestCase()
    {
        // The accessibility bus and the registry it started, then the launcher.
        const QList<qint64> daemons = childrenOf(launcher.processId());
        for (qint64 daemon : daemons) {
            for (qint64 child : childrenOf(daemon))
                ::kill(pid_t(child), SIGTERM);
            ::kill(pid_t(daemon), SIGTERM);
        }
        launcher.terminate();
        if (!launcher.waitForFinished(10000))
            launcher.kill();
        QDBusConnection::disconnectFromBus(QStringLiteral("atspi-test"));
    }

    void cleanup() { endSoundAndProgram(); }

    // Whatever a user can act on is named, and its role says what it is; in each language.
    void everyActionableObjectIsNamed_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("buttons");
        // An empty settings text sets no Language, so this row checks the window in its default
        // language.
        QTest::newRow("中文") << QByteArray() << QStringList{"录音", "播放", "暂停", "停止"};
        QTest::newRow("English") << QByteArray("\"Language\"=\"en\"")
                                 << QStringList{"Record", "Play", "Pause", "Stop"};
    }

    void everyActionableObjectIsNamed()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, buttons);
        startProgram(settings);
        const QList<Accessible> objects = walk();
        QVERIFY(!objects.isEmpty());
        // Roles that tell a screen reader nothing of what a control is; an object a user can act
        // on must not have one.
        const QStringList vague{"unknown", "filler", "panel", "invalid", "redundant object"};
        QStringList faults;
        QStringList pushButtons;
        for (const Accessible& a : objects) {
            if (a.role == QLatin1String("push button"))
                pushButtons << a.name;
            // Push buttons are gathered whatever their state, but only showing objects with at
            // least one action are checked for a name and a role.
            if (a.actions.isEmpty() || !a.showing)
                continue;
            if (a.name.isEmpty())
                faults << QStringLiteral("a %1 without a name").arg(a.role);
            if (vague.contains(a.role))
                faults << QStringLiteral("\"%1\" acts (%2) as a %3")
                              .arg(a.name, a.actions.join(u','), a.role);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        for (const QString& button : buttons)
            QVERIFY2(pushButtons.contains(button), qPrintable(pushButtons.join(u',')));
        const auto find = [&](const char* role) {
            QStringList names;
            for (const Accessible& a : objects)
                if (a.role == QLatin1String(role))
                    names << a.name;
            return names;
        };
        // Exactly three radio buttons, and at least one slider, none of them unnamed.
        QCOMPARE(find("radio button").size(), 3);
        QVERIFY2(!find("slider").isEmpty() && !find("slider").contains(QString()),
                 qPrintable(find("slider").join(u',')));
        // The level meter: a read-only value, named.
        QVERIFY2(find("progress bar").size() >= 2, qPrintable(find("progress bar").join(u',')));
    }

    void pressingRecordThroughItsActionRecords()
    {
        startProgram({});
        QString failure;
        // The client prints "pressed" once it has run the named button's action; the names are
        // those of the default-language row that stand where Record and Stop stand in the English
        // row.
        QCOMPARE(runClient({QStringLiteral("press"), QStringLiteral("录音")}, &failure).trimmed(),
                 QStringLiteral("pressed"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(waitUntil([&] { return capturing(); }, SoundDeadline));
        // Half a second of 440 Hz tone reaches the capture before Stop is pressed.
        feed(sineTone(440), 0.5);
        QCOMPARE(runClient({QStringLiteral("press"), QStringLiteral("停止")}, &failure).trimmed(),
                 QStringLiteral("pressed"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
    }
};

QTEST_GUILESS_MAIN(TestE2eAtspi)
#include "tst_e2e_atspi.moc"
