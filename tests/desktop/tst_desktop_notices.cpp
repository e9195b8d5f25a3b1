// RecordingNotices against a stand-in notification server on a private session bus.
#include "app/RecordingNotices.h"
#include "app/UnboundKeysNotice.h"
#include "platform/hotkeys/HotKeyDecode.h"
#include "tests/desktop/StandIn.h"
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/SessionBus.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace
{
const QString Folder = QStringLiteral("/tmp/录音 #1");
const QString File = Folder + QStringLiteral("/Sonvelle1.wav");
const QString Actions = QStringLiteral("actions=play|播放|open-folder|打开文件夹");
} // namespace

class TestNotices : public QObject
{
    Q_OBJECT

    SessionBus bus;
    std::unique_ptr<StandIn> server;
    std::unique_ptr<RecordingNotices> notices;
    bool inFront = false;
    QStringList played;
    QList<QUrl> opened;

    void tell(const QString& event, const QString& file, const QString& reason)
    {
        if (event == QLatin1String("saved"))
            notices->recordingSaved(file);
        else
            notices->recordingFailed(file, reason);
    }
    // The server's id of the n-th notice it showed.
    uint noticeId(int n)
    {
        static const QRegularExpression id(QStringLiteral("^notify id=(\\d+) "));
        return id.match(server->lines(QStringLiteral("notify ")).value(n - 1)).captured(1).toUInt();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(bus.start(&error), qPrintable(error));
        bus.applyToProcessEnvironment();
    }

    // kind: the stand-in's, "notifications" or "notifications-markup".
    void startServer(const QString& kind)
    {
        server = std::make_unique<StandIn>();
        QString error;
        QVERIFY2(server->start(kind, bus, &error), qPrintable(error));
    }

    void init()
    {
        inFront = false;
        played.clear();
        opened.clear();
        notices = std::make_unique<RecordingNotices>(RecordingNotices::Hooks{
            [this] { return inFront; }, [this](const QString& file) { played << file; },
            [this](const QUrl& url) { opened << url; }});
    }

    void cleanup()
    {
        notices.reset();
        server.reset();
    }

    void toldOnlyBehindOtherWindows_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown"); // what the server is asked to show
        QTest::addColumn<QString>("kind");  // the server's
        QTest::newRow("saved") << "saved" << File << QString()
                               << "summary=录音已保存 body=Sonvelle1.wav " + Actions
                               << "notifications";
        QTest::newRow("failed") << "failed" << File << "the sound device does not answer"
                                << "summary=录音失败 body=Sonvelle1.wav\\nthe sound device does "
                                   "not answer " +
                                       Actions
                                << "notifications";
        QTest::newRow("failed before a file existed")
            << "failed" << QString() << "no quality is chosen"
            << "summary=录音失败 body=no quality is chosen actions="
            << "notifications";
        // The body is escaped for a server that reads it as markup, and only for one.
        QTest::newRow("markup in the name, a server reading markup")
            << "saved"
            << "/tmp/a<b>&c.wav" << QString()
            << "summary=录音已保存 body=a&lt;b&gt;&amp;c.wav " + Actions << "notifications-markup";
        QTest::newRow("markup in the name, a plain-text server")
            << "saved"
            << "/tmp/a<b>&c.wav" << QString() << "summary=录音已保存 body=a<b>&c.wav " + Actions
            << "notifications";
    }

    // Nothing while the window is in front (the notice told behind it comes first);
    // behind other windows, one notice with the file's name and the two actions.
    void toldOnlyBehindOtherWindows()
    {
        QFETCH(QString, event);
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QFETCH(QString, shown);
        QFETCH(QString, kind);
        startServer(kind);
        inFront = true;
        tell(event, QStringLiteral("/tmp/in-front.wav"), reason);
        inFront = false;
        tell(event, file, reason);
        QVERIFY(server->waitForLines(QStringLiteral("notify ")));
        QCOMPARE(server->lines(QStringLiteral("notify ")).first().section(u' ', 2), shown);
    }

    void actions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("played");
        QTest::addColumn<QList<QUrl>>("opened");
        QTest::newRow("play") << "play" << QStringList{File} << QList<QUrl>{};
        QTest::newRow("open folder")
            << "open-folder" << QStringList{} << QList<QUrl>{QUrl::fromLocalFile(Folder)};
        QTest::newRow("another action") << "default" << QStringList{} << QList<QUrl>{};
    }

    // An action the user chose on our notice runs; one on another program's notice does not.
    void actions()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, played);
        QFETCH(QList<QUrl>, opened);
        startServer(QStringLiteral("notifications"));
        notices->recordingSaved(File);
        QVERIFY(server->waitForLines(QStringLiteral("notify ")));
        QVERIFY(waitUntil([&] { return noticeId(1) != 0; }));
        // Not ours: an id of another program's notice.
        server->command(QStringLiteral("invoke %1 play").arg(noticeId(1) + 100));
        server->command(QStringLiteral("invoke %1 open-folder").arg(noticeId(1) + 100));
        server->command(QStringLiteral("invoke %1 %2").arg(noticeId(1)).arg(key));
        // The marker, last: once its play has come, every earlier action has too.
        notices->recordingSaved(QStringLiteral("/tmp/marker.wav"));
        QVERIFY(server->waitForLines(QStringLiteral("notify "), 2));
        server->command(QStringLiteral("invoke %1 play").arg(noticeId(2)));
        QVERIFY(
            waitUntil([&] { return this->played.contains(QStringLiteral("/tmp/marker.wav")); }));
        this->played.removeAll(QStringLiteral("/tmp/marker.wav"));
        QCOMPARE(this->played, played);
        QCOMPARE(this->opened, opened);
    }

    // The hot keys the desktop left without a key are named, with where to set them.
    void unboundKeysAreNamed()
    {
        startServer(QStringLiteral("notifications"));
        UnboundKeysNotice notice;
        notice.tell(
            {{HotKeyAction::Record, QStringLiteral("hotkey2"), HotKeyModifier::Control, 'R'},
             {HotKeyAction::Stop, QStringLiteral("hotkey3"), HotKeyModifier::Control, 'S'}});
        QVERIFY(server->waitForLines(QStringLiteral("notify ")));
        const QString shown = server->lines(QStringLiteral("notify ")).first();
        QVERIFY2(shown.contains(QStringLiteral(" body=桌面没有给 Ctrl+R、Ctrl+S 分配按键")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("系统设置 ▸ 快捷键")), qPrintable(shown));
    }
};

QTEST_GUILESS_MAIN(TestNotices)
#include "tst_desktop_notices.moc"
