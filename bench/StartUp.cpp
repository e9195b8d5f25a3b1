// Launch to window mapped, seen as the MapNotify event of the program's top-level window.
#include "bench/BenchRig.h"
#include "bench/Groups.h"

#include <QElapsedTimer>
#include <QFile>

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace
{

// A client of the display that hears every top-level window being mapped.
class MapWatcher
{
public:
    // Connects to the named display and subscribes to structure changes of the first screen's root
    // window; with no window manager on the display, a program's top-level windows are the root's
    // children, so their MapNotify events reach this client.
    explicit MapWatcher(const QString& display)
        : connection_(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        // xcb_connect returns a connection object even on failure, so the error state is checked
        // rather than a null pointer.
        if (xcb_connection_has_error(connection_))
            throw BenchFailure("cannot connect to the X display");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        // Interning with only_if_exists 0 makes the server create the atom when it is absent, so
        // pidOf always has an atom to ask for; a failed reply leaves XCB_ATOM_NONE.
        const char name[] = "_NET_WM_PID";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection_,
                                  xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr),
            &std::free);
        pidAtom_ = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        // Flushes so the subscription is in effect before the first launch; maps that happened
        // before it would go unseen.
        xcb_flush(connection_);
    }
    ~MapWatcher() { xcb_disconnect(connection_); }

    // Waits for a window of the process to be mapped; false when the deadline passes.
    bool waitForWindowOf(qint64 pid, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        // The deadline is checked only between rounds, so the wait can overrun timeoutMs by up to
        // one 100 ms poll plus the time to drain the queue.
        while (clock.elapsed() < timeoutMs) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // The top bit of response_type marks events sent by another client; masking it
                // keeps those MapNotify events too.
                const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
                // The window is read before the event is freed; for other event types the value is
                // never used, since mapped is false.
                const xcb_window_t window =
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                std::free(event);
                if (mapped && pidOf(window) == pid)
                    return true;
            }
            // With the queue empty, this blocks until the server sends more data or 100 ms pass.
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&fd, 1, 100);
        }
        return false;
    }

private:
    // Reads the first 32-bit item of the window's _NET_WM_PID property with a blocking round trip;
    // a missing property, another type or another length gives -1, which matches no real process
    // ID.
    qint64 pidOf(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
                nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return -1;
        return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};

} // namespace

// Measures options.startUps launches in turn, each from a new app's program directory and
// environment, and reports the median and worst in milliseconds.
FigureTable measureStartUp(const XServer& x, const BenchOptions& options)
{
    BenchRig rig(x);
    rig.start();
    // Created before any launch, so its subscription is already in place for the first window.
    MapWatcher watcher(x.display());
    QList<double> launches;
    for (int i = 0; i < options.startUps; ++i) {
        const auto app = rig.newApp();
        const QString program = app->programDirectory() + QStringLiteral("sonvelle");
        QFile::copy(QStringLiteral(SONVELLE_EXECUTABLE), program);
        QProcess process;
        process.setProcessEnvironment(app->environment());
        QElapsedTimer clock;
        // The clock starts before process.start, so creating the process counts toward the figure.
        clock.start();
        process.start(program);
        if (!process.waitForStarted() || !watcher.waitForWindowOf(process.processId(), 30000))
            throw BenchFailure("the program's window was not mapped");
        // Nanoseconds to milliseconds: 412500000 ns gives 412.5.
        launches.append(double(clock.nsecsElapsed()) / 1e6);
        // Each launch's process is asked to end and given up to 5 s before the next launch starts.
        process.terminate();
        process.waitForFinished(5000);
    }
    FigureTable table(QStringLiteral("Start-up (%1 launches)").arg(options.startUps),
                      {QStringLiteral("Figure"), QStringLiteral("Median"), QStringLiteral("Worst"),
                       QStringLiteral("Target"), QStringLiteral("Met")});
    table.addRow({QStringLiteral("Launch to window mapped, ms"), number(median(launches)),
                  number(worst(launches)), QStringLiteral("–"), QStringLiteral("–")});
    table.addNote(QStringLiteral("From starting the process to the X server's MapNotify of its "
                                 "top-level window; no window manager on the display."));
    return table;
}
