// Closing the main window, however it is closed, and the signals of a logout end the program
// in order: the recording completed with the sound that came while it ended, its hot keys let
// go by the program itself, no window of ours left.
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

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

// Every key grab a client of the display lets go of (UngrabKey requests, seen through the X
// server's RECORD extension), as (key code, modifiers). A client that simply dies sends none:
// the server drops its grabs without a request.
class UngrabWatch
{
public:
    ~UngrabWatch()
    {
        stop();
        if (data_)
            xcb_disconnect(data_);
        if (control_)
            xcb_disconnect(control_);
    }

    QString start(const QString& display)
    {
        const QByteArray name = display.toLocal8Bit();
        control_ = xcb_connect(name.constData(), nullptr);
        data_ = xcb_connect(name.constData(), nullptr);
        if (xcb_connection_has_error(control_) || xcb_connection_has_error(data_))
            return QStringLiteral("cannot connect to the display");
        const xcb_query_extension_reply_t* record =
            xcb_get_extension_data(control_, &xcb_record_id);
        if (!record || !record->present)
            return QStringLiteral("the display has no RECORD extension");
        context_ = xcb_generate_id(control_);
        xcb_record_range_t range{};
        range.core_requests.first = range.core_requests.last = XCB_UNGRAB_KEY;
        const xcb_record_client_spec_t every = XCB_RECORD_CS_ALL_CLIENTS;
        xcb_generic_error_t* error =
            xcb_request_check(control_, xcb_record_create_context_checked(control_, context_, 0, 1,
                                                                          1, &every, &range));
        std::free(error);
        if (error)
            return QStringLiteral("cannot create a RECORD context");
        // The data connection blocks in the replies until the context is disabled.
        const xcb_record_enable_context_cookie_t cookie =
            xcb_record_enable_context(data_, context_);
        std::promise<void> recording;
        std::future<void> started = recording.get_future();
        reader_ = std::thread([this, cookie, recording = std::move(recording)]() mutable {
            while (xcb_record_enable_context_reply_t* reply =
                       xcb_record_enable_context_reply(data_, cookie, nullptr)) {
                if (reply->category == 4) // StartOfData: what follows is recorded
                    recording.set_value();
                const bool end = reply->category == 5; // EndOfData
                if (reply->category == 1) {            // FromClient: the requests themselves
                    const uint8_t* at = xcb_record_enable_context_data(reply);
                    const int length = xcb_record_enable_context_data_length(reply);
                    std::lock_guard lock(mutex_);
                    for (int i = 0; i + int(sizeof(xcb_ungrab_key_request_t)) <= length;
                         i += int(sizeof(xcb_ungrab_key_request_t))) {
                        xcb_ungrab_key_request_t request;
                        std::memcpy(&request, at + i, sizeof request);
                        if (request.major_opcode == XCB_UNGRAB_KEY)
                            ungrabbed_.insert({request.key, request.modifiers});
                    }
                }
                std::free(reply);
                if (end)
                    break;
            }
        });
        if (started.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            return QStringLiteral("the RECORD context did not start");
        return {};
    }

    // Ends the watch once every request before it has been seen.
    void stop()
    {
        if (!reader_.joinable())
            return;
        xcb_record_disable_context(control_, context_);
        xcb_flush(control_);
        reader_.join();
        xcb_record_free_context(control_, context_);
        xcb_flush(control_);
    }

    // The keys (letters) of which no Ctrl grab has been let go.
    QStringList stillGrabbed(const QList<char>& keys) const
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(control_);
        QStringList held;
        std::lock_guard lock(mutex_);
        for (const char key : keys) {
            bool letGo = false;
            xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, xcb_keysym_t(key));
            for (xcb_keycode_t* code = codes; code && *code != XCB_NO_SYMBOL; ++code)
                for (const auto& [ungrabbedKey, modifiers] : ungrabbed_)
                    letGo = letGo || (ungrabbedKey == *code && (modifiers & XCB_MOD_MASK_CONTROL));
            std::free(codes);
            if (!letGo)
                held << QStringLiteral("Ctrl+%1").arg(QChar::fromLatin1(key).toUpper());
        }
        xcb_key_symbols_free(symbols);
        return held;
    }

private:
    xcb_connection_t* control_ = nullptr;
    xcb_connection_t* data_ = nullptr;
    xcb_record_context_t context_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::set<std::pair<xcb_keycode_t, uint16_t>> ungrabbed_;
};

// The state letter of /proc/PID/stat: 'T' while stopped.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype after = line.lastIndexOf(')');
    return after >= 0 && after + 2 < line.size() ? line[after + 2] : 0;
}

} // namespace

class TestE2eShutdown : public SoundAppTest
{
    Q_OBJECT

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

private slots:
    void initTestCase() { startDisplay(); }

    void init() { startSoundAndProgram(1); }

    void cleanup() { endSoundAndProgram(); }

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
        constexpr int Rate = 44100, FrameBytes = 4;
        feeder->feed(sampleCounter(), 8.0);
        QVERIFY(waitUntil([&] { return soundBytesOnDisk() >= Rate * FrameBytes; }, Deadline));
        if (ending == QLatin1String("exit menu"))
            openFileMenu();
        // The program is held still while it is told to end and sound comes meanwhile: once it
        // goes on, an orderly ending records that sound before it exits; one that simply dies
        // does not.
        // From here on every key grab let go is seen.
        UngrabWatch ungrabs;
        const QString watching = ungrabs.start(x.display());
        QVERIFY2(watching.isEmpty(), qPrintable(watching));
        const auto go = qScopeGuard([&] { ::kill(pid_t(app->pid()), SIGCONT); });
        QCOMPARE(::kill(pid_t(app->pid()), SIGSTOP), 0);
        QVERIFY(waitUntil([&] { return processState(app->pid()) == 'T'; }));
        const qint64 captured = soundBytesOnDisk();
        if (ending == QLatin1String("close button")) {
            clickInWindow(windowWidth() - 13, 12); // the close button, right on the title bar
        } else if (ending == QLatin1String("window manager")) {
            QVERIFY(sendDeleteWindow(x.display(), app->windowId().toUInt()));
        } else if (ending == QLatin1String("exit menu")) {
            // 退出, the entry above the last one (录音文件...)
            app->key(QStringLiteral("Up"));
            app->key(QStringLiteral("Up"));
            app->key(QStringLiteral("Return"));
        } else {
            QCOMPARE(::kill(pid_t(app->pid()), signalNumber), 0);
        }
        const qint64 fedAtEnding = feeder->framesFed();
        QVERIFY(waitUntil([&] { return feeder->framesFed() >= fedAtEnding + Rate / 2; }, Deadline));
        const qint64 fedAtGoingOn = feeder->framesFed();
        QElapsedTimer sinceEnding;
        sinceEnding.start();
        QCOMPARE(::kill(pid_t(app->pid()), SIGCONT), 0);
        const bool ended = waitUntil([&] { return !app->running(); }, ExitBound);
        QVERIFY2(ended, qPrintable(QStringLiteral("still running after %1 ms, %2 windows")
                                       .arg(sinceEnding.elapsed())
                                       .arg(windowsOfTheProgram().size())));
        QVERIFY(app->exitedCleanly());

        // Complete: the sizes agree with the length, and all that reached the file is kept,
        // up to the sound fed while it was told to end (less what the server may still have
        // been passing on).
        const WavContent wav = readWav(recording());
        QVERIFY2(wav.valid, "the header's sizes do not match the file's length");
        QVERIFY2(wav.data.size() >= captured,
                 qPrintable(QStringLiteral("%1 of %2").arg(wav.data.size()).arg(captured)));
        QCOMPARE(counterBreaks(wav.data, wav.channels), 0);
        const qint64 frames = wav.data.size() / FrameBytes;
        const qint64 expected = fedAtGoingOn - Rate / 5;
        QVERIFY2(frames >= expected,
                 qPrintable(QStringLiteral("%1 frames recorded of the %2 fed until it went on, "
                                           "%3 of them after the ending began")
                                .arg(frames)
                                .arg(fedAtGoingOn)
                                .arg(fedAtGoingOn - fedAtEnding)));
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {recording(), QStringLiteral("-n"), QStringLiteral("stat")});
        QVERIFY(sox.waitForFinished(10000));
        QCOMPARE(sox.exitCode(), 0);

        // The hot keys were let go by the program itself, before it ended.
        ungrabs.stop();
        const QStringList held = ungrabs.stillGrabbed({'r', 'p', 's'});
        QVERIFY2(held.isEmpty(), qPrintable(QStringLiteral("never let go of by the program: ") +
                                            held.join(QLatin1String(", "))));
    }
};

QTEST_GUILESS_MAIN(TestE2eShutdown)
#include "tst_e2e_shutdown.moc"
