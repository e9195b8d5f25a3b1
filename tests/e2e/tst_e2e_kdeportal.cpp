// The real recorder on the real desktop portal of KDE Plasma as Debian 12 ships it
// (kglobalaccel5, xdg-desktop-portal-kde 5.27, xdg-desktop-portal 1.16) on a private bus and
// X display, as on a Wayland session: its hot keys bound there drive a recording from another
// client's focus, bind again after a restart and are free once it has ended; a notice reaches
// a real notification server (dunst) as the user should read it.
#include "platform/desktop/DesktopNotifier.h"
#include "tests/harness/FocusedClient.h"
#include "tests/harness/KdePortalStack.h"
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/WavTestFiles.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int Deadline = 20000;
const QString AppId = QStringLiteral("com.ardentix.Sonvelle");
const QString Bound = QStringLiteral("桌面门户绑定了全局快捷键：pause record stop");

// A folder of the cgroup tree systemd reads a process's unit from, as when a desktop starts a
// program from its menu entry in a scope of its own (app-<id>-<n>.scope). Returns the folders
// it made, the scope first, to be removed in that order; none when this test may not make
// them (it takes the right to write to the cgroup tree).
QStringList makeAppScope()
{
    QString root = QStringLiteral("/sys/fs/cgroup/unified");
    if (!QFileInfo::exists(root + QStringLiteral("/cgroup.procs")))
        root = QStringLiteral("/sys/fs/cgroup");
    const QString uid = QString::number(::getuid());
    const QString relative = QStringLiteral("user.slice/user-%1.slice/user@%1.service/app.slice/"
                                            "app-%2-%3.scope")
                                 .arg(uid, AppId)
                                 .arg(QCoreApplication::applicationPid());
    QStringList made;
    QString path = root;
    for (const QString& part : relative.split(u'/')) {
        path += u'/' + part;
        if (QFileInfo::exists(path))
            continue;
        if (!QDir().mkdir(path))
            break;
        made.prepend(path);
    }
    if (made.value(0) == path && QFileInfo(path + QStringLiteral("/cgroup.procs")).isWritable())
        return made;
    for (const QString& folder : std::as_const(made))
        QDir().rmdir(folder);
    return {};
}

// Whether xev's report holds a press of the key (its keysym as xev writes it).
bool pressed(const QString& xevReport, const QString& keysym)
{
    for (const QString& event : xevReport.split(QStringLiteral("\n\n")))
        if (event.startsWith(QLatin1String("KeyPress")) && event.contains(keysym))
            return true;
    return false;
}

// What a user reads of a notice's markup: its text, or nothing when it is no valid markup.
QString readAsMarkup(const QString& markup)
{
    QXmlStreamReader reader(QStringLiteral("<m>") + markup + QStringLiteral("</m>"));
    QString text;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::Characters)
            text += reader.text();
    return reader.hasError() ? QString() : text;
}
} // namespace

class TestE2eKdePortal : public SoundAppTest
{
    Q_OBJECT

    FocusedClient other;
    std::unique_ptr<KdePortalStack> desktop;
    QStringList scopeFolders; // made for the program's scope

    // How many times the program said the portal bound all three keys.
    int boundReports() { return int(app->errorOutput().count(Bound)); }

private slots:
    void initTestCase()
    {
        startDisplayAndBus();
        bus.applyToProcessEnvironment();
        // The first key sent through XTEST on a new X server is followed by a new key mapping,
        // on which kglobalaccel lets go of its keys and grabs them again (its log shows it):
        // a key pressed in between goes to the focused client. Sent now, before any grab.
        runOn(x.environment(), QStringLiteral("xdotool"),
              {QStringLiteral("key"), QStringLiteral("F12")});
    }

    void init()
    {
        desktop = std::make_unique<KdePortalStack>(bus, x);
        QString error;
        QVERIFY2(desktop->start(&error), qPrintable(error));
    }

    void cleanup()
    {
        other.stop();
        if (app)
            app->stop();
        endSoundAndProgram();
        desktop.reset();
        for (const QString& folder : std::exchange(scopeFolders, {}))
            QDir().rmdir(folder);
    }

    // Started from a terminal the portal knows no app id; started from the menu, it reads
    // the id from the program's systemd scope.
    void keysDriveARecordingAndBindAgainAfterARestart_data()
    {
        QTest::addColumn<bool>("inScope");
        QTest::newRow("no app id") << false;
        QTest::newRow("app id from its scope") << true;
    }

    void keysDriveARecordingAndBindAgainAfterARestart()
    {
        QFETCH(bool, inScope);
        startSoundAndProgramOnBus(1);
        app->environment() = desktop->environment(app->environment());
        app->environment().insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        if (inScope) {
            scopeFolders = makeAppScope();
            if (scopeFolders.isEmpty())
                QSKIP("NOT TESTED: the app id from a systemd scope: this test may not make a "
                      "cgroup (it needs the right to write to /sys/fs/cgroup)");
            const QByteArray procs =
                QFile::encodeName(scopeFolders.first() + QStringLiteral("/cgroup.procs"));
            app->setChildSetUp([procs] {
                const int fd = ::open(procs.constData(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0) {
                    [[maybe_unused]] const ssize_t written = ::write(fd, "0\n", 2);
                    ::close(fd);
                }
            });
        }
        QVERIFY(app->start());
        QVERIFY(other.start(*app));
        QVERIFY2(waitUntil([&] { return boundReports() == 1; }, Deadline),
                 qPrintable(app->errorOutput() + desktop->logs()));
        // kglobalaccel writes down what it bound a moment later.
        QString stored;
        QVERIFY2(waitUntil(
                     [&] {
                         stored = desktop->storedShortcuts();
                         return stored.contains(QStringLiteral("record=Ctrl+R,")) &&
                                stored.contains(QStringLiteral("pause=Ctrl+P,")) &&
                                stored.contains(QStringLiteral("stop=Ctrl+S,"));
                     },
                     Deadline),
                 qPrintable(stored));
        QCOMPARE(stored.contains(u'[' + AppId), inScope);

        app->key(QStringLiteral("ctrl+r"));
        QVERIFY2(waitUntil([&] { return capturing(); }, Deadline),
                 qPrintable(app->errorOutput() + desktop->logs()));
        feed(sineTone(440), 1.0);
        QVERIFY(waitForSound(recording(1), Deadline, 0.9).valid);
        app->key(QStringLiteral("ctrl+p"));
        QVERIFY(waitUntil([&] { return captureHeld(); }, Deadline));
        app->key(QStringLiteral("ctrl+p"));
        QVERIFY2(waitUntil([&] { return capturing(); }, Deadline),
                 qPrintable(app->errorOutput() + desktop->logs()));
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
        QVERIFY(readWav(recording(1)).valid);
        // The bound keys went to the recorder alone (kglobalaccel lets the focused client
        // have their release).
        QString saw = other.sawUpToNow(*app);
        for (const char* key : {"keysym 0x72, r)", "keysym 0x70, p)", "keysym 0x73, s)"})
            QVERIFY2(!pressed(saw, QLatin1String(key)), key);

        // Ended, it leaves the keys to the program with the focus, once the portal has closed
        // its session and kglobalaccel let go of them.
        app->stop();
        QVERIFY2(waitUntil(
                     [&] {
                         app->key(QStringLiteral("ctrl+r"));
                         return pressed(other.sawUpToNow(*app), QStringLiteral("keysym 0x72, r)"));
                     },
                     Deadline),
                 qPrintable(desktop->logs()));

        // Started again, it binds the same keys again.
        QVERIFY(app->start());
        QVERIFY2(waitUntil([&] { return boundReports() == 2; }, Deadline),
                 qPrintable(app->errorOutput() + desktop->logs()));
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY2(waitUntil([&] { return capturing(); }, Deadline), qPrintable(app->errorOutput()));
        QVERIFY(!app->errorOutput().contains(QStringLiteral("X11")));
    }

    // A file name with markup characters reaches dunst (which reads bodies as markup) so that
    // it shows the name as it is.
    void aNoticeReadsAsWritten()
    {
        QString error;
        QVERIFY2(desktop->startNotificationServer(&error), qPrintable(error));
        const QString name = QStringLiteral("a<b>&amp;c.wav");
        DesktopNotifier notifier;
        notifier.show({QStringLiteral("录音已保存"), name, {}, {}});
        QDBusConnection session = QDBusConnection::sessionBus();
        const QString dunst = QStringLiteral("org.dunstproject.cmd0");
        auto call = [&](const char* method) {
            return session.call(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.Notifications"),
                QStringLiteral("/org/freedesktop/Notifications"), dunst, QLatin1String(method)));
        };
        // Closed, a notice goes to dunst's history, which tells what it showed.
        QList<QVariantMap> history;
        QVERIFY(waitUntil([&] {
            call("NotificationCloseAll");
            const QDBusMessage reply = call("NotificationListHistory");
            if (reply.type() == QDBusMessage::ReplyMessage)
                history = qdbus_cast<QList<QVariantMap>>(reply.arguments().value(0));
            return !history.isEmpty();
        }));
        QCOMPARE(history.size(), 1);
        const QString shown = history.first().value(QStringLiteral("message")).toString();
        QCOMPARE(readAsMarkup(shown), QStringLiteral("录音已保存\n") + name);
    }
};

QTEST_GUILESS_MAIN(TestE2eKdePortal)
#include "tst_e2e_kdeportal.moc"
