// Closing the main window, however it is closed, and the signals of a logout end the program:
// the recording completed and synced, its hot keys free for others, no window of ours left.
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <cstring>
#include <xcb/xcb.h>

namespace
{

constexpr int Deadline = 20000;
constexpr int ExitBound = 2000;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// What a window manager sends when its close button is pressed.
bool sendDeleteWindow(const QString& display, quint32 window)
{
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    bool sent = !xcb_connection_has_error(c);
    if (sent) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(c, "WM_PROTOCOLS");
        event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        sent = event.type != XCB_ATOM_NONE && event.data.data32[0] != XCB_ATOM_NONE;
        if (sent) {
            // Checked: the server has taken the event before the connection goes.
            xcb_generic_error_t* error =
                xcb_request_check(c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                            reinterpret_cast<const char*>(&event)));
            sent = error == nullptr;
            std::free(error);
        }
    }
    xcb_disconnect(c);
    return sent;
}

} // namespace

class TestE2eShutdown : public SoundAppTest
{
    Q_OBJECT

    QProcess other; // another X client, after the program has gone

    QString recording() const { return app->programDirectory() + QStringLiteral("Sonvelle1.wav"); }
    qint64 soundBytesOnDisk() const { return QFileInfo(recording()).size() - 44; }
    QStringList windowsOfTheProgram() const
    {
        return app->xdotool({"search", "--onlyvisible", "--pid", QString::number(app->pid())})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool aboutShown() const
    {
        return !app->xdotool({"search", "--onlyvisible", "--name", "^About$"}).isEmpty();
    }

    int windowWidth() const
    {
        const QString geometry = app->xdotool({"getwindowgeometry", app->windowId()});
        return geometry.section(QLatin1String("Geometry: "), 1)
            .section(QLatin1Char('x'), 0, 0)
            .toInt();
    }

    // A click at a point of the main window, given from its top left corner.
    void clickInWindow(int x, int y)
    {
        app->xdotool({"windowraise", app->windowId()});
        app->xdotool({"mousemove", "--window", app->windowId(), QString::number(x),
                      QString::number(y), "click", "1"});
    }

    // Opens the 文件 menu by a click on the menu bar under the title bar.
    void openFileMenu()
    {
        const int windowsBefore = windowsOfTheProgram().size();
        clickInWindow(20, 33);
        QVERIFY(waitUntil([&] { return windowsOfTheProgram().size() > windowsBefore; }));
    }

    // 帮助 ▸ 关于...: from 文件, Left runs round to the last menu, Up to its last entry.
    void showAbout()
    {
        openFileMenu();
        app->key(QStringLiteral("Left"));
        app->key(QStringLiteral("Up"));
        app->key(QStringLiteral("Return"));
        QVERIFY(waitUntil([&] { return aboutShown(); }));
    }

    // Another client with the focus receives Ctrl+S once nobody grabs it.
    bool otherClientReceivesCtrlS()
    {
        QProcessEnvironment env = x.environment();
        other.setProcessEnvironment(env);
        other.start(QStringLiteral("xev"),
                    {QStringLiteral("-event"), QStringLiteral("keyboard"), QStringLiteral("-name"),
                     QStringLiteral("other-client")});
        QString window;
        if (!waitUntil([&] {
                window = runOn(env, QStringLiteral("xdotool"),
                               {"search", "--onlyvisible", "--name", "^other-client$"});
                return !window.isEmpty();
            }))
            return false;
        runOn(env, QStringLiteral("xdotool"),
              {"windowfocus", "--sync", window.section('\n', 0, 0)});
        QString seen;
        return waitUntil([&] {
            runOn(env, QStringLiteral("xdotool"), {"key", "ctrl+s"});
            seen += QString::fromLocal8Bit(other.readAllStandardOutput());
            return seen.contains(QLatin1String("keysym 0x73, s)"));
        });
    }

private slots:
    void initTestCase() { startDisplay(); }

    void init() { startSoundAndProgram(1); }

    void cleanup()
    {
        other.kill();
        other.waitForFinished();
        endSoundAndProgram();
    }

    void cleanupTestCase() { x.stop(); }

    void endingCompletesTheRecording_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("title bar close button") << "close button" << 0;
        QTest::newRow("window manager close") << "window manager" << 0;
        QTest::newRow("文件 ▸ 退出") << "exit menu" << 0;
        QTest::newRow("SIGTERM") << "signal" << SIGTERM;
        QTest::newRow("SIGHUP") << "signal" << SIGHUP;
        QTest::newRow("SIGINT") << "signal" << SIGINT;
    }

    void endingCompletesTheRecording()
    {
        QFETCH(QString, ending);
        QFETCH(int, signalNumber);
        QVERIFY(app->start());
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        showAbout();

        // Sound goes on arriving while the program ends.
        feeder->feed(sampleCounter(), 4.0);
        QVERIFY(waitUntil([&] { return soundBytesOnDisk() >= 44100 * 4; }, Deadline));
        const qint64 captured = soundBytesOnDisk();
        QElapsedTimer sinceEnding;
        sinceEnding.start();
        if (ending == QLatin1String("close button")) {
            clickInWindow(windowWidth() - 13, 12); // the close button, right on the title bar
        } else if (ending == QLatin1String("window manager")) {
            QVERIFY(sendDeleteWindow(x.display(), app->windowId().toUInt()));
        } else if (ending == QLatin1String("exit menu")) {
            openFileMenu();
            app->key(QStringLiteral("Up")); // 退出, the last entry
            app->key(QStringLiteral("Return"));
        } else {
            QCOMPARE(::kill(pid_t(app->pid()), signalNumber), 0);
        }
        const bool ended = waitUntil([&] { return !app->running(); }, ExitBound);
        QVERIFY2(ended, qPrintable(QStringLiteral("still running after %1 ms, %2 windows")
                                       .arg(sinceEnding.elapsed())
                                       .arg(windowsOfTheProgram().size())));
        QVERIFY(app->exitedCleanly());

        // Complete: the sizes agree with the length, and all that reached the file is kept.
        const WavContent wav = readWav(recording());
        QVERIFY2(wav.valid, "the header's sizes do not match the file's length");
        QVERIFY2(wav.data.size() >= captured,
                 qPrintable(QStringLiteral("%1 of %2").arg(wav.data.size()).arg(captured)));
        QCOMPARE(counterBreaks(wav.data, wav.channels), 0);
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {recording(), QStringLiteral("-n"), QStringLiteral("stat")});
        QVERIFY(sox.waitForFinished(10000));
        QCOMPARE(sox.exitCode(), 0);

        QVERIFY(otherClientReceivesCtrlS());
    }
};

QTEST_GUILESS_MAIN(TestE2eShutdown)
#include "tst_e2e_shutdown.moc"
