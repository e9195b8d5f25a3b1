/*
 * Implements GlobalHotKeys on X11 through xcb. Registering maps the virtual key to a keysym, then
 * to every keycode that produces it, and grabs each keycode on the root window with the requested
 * modifiers combined with each mask in x11LockMasks. A native event filter then watches key
 * presses on the root window, turns their state back into hot-key modifiers, and emits hotKey()
 * for the first registration whose modifiers match and whose keycodes include the pressed key.
 * registered_ records what is grabbed, so unregistering and destruction release exactly those
 * grabs.
 */
#include "platform/GlobalHotKeys.h"
#include "platform/HotKeyDecode.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QList>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace
{

// Grabs each registered combination on the root window, once per Caps Lock / Num Lock
// combination, and turns the key presses the X server then sends us into hot-key messages.
class X11GlobalHotKeys : public GlobalHotKeys, public QAbstractNativeEventFilter
{
public:
    X11GlobalHotKeys(QObject* parent, xcb_connection_t* connection)
        : GlobalHotKeys(parent), connection_(connection),
          symbols_(xcb_key_symbols_alloc(connection))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11GlobalHotKeys() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        // The ids are copied first because UnregisterHotKey erases from registered_ while this
        // loop runs.
        const auto ids = registered_.keys();
        for (int id : ids)
            UnregisterHotKey(id);
        xcb_key_symbols_free(symbols_);
    }

    void RegisterHotKey(int id, quint16 modifiers, quint16 virtualKey) override
    {
        // Registering an id again first releases its old grabs, so each id holds one combination
        // at a time.
        UnregisterHotKey(id);
        const auto keysym = keysymFromVirtualKey(virtualKey);
        // A virtual key with no keysym, or a keysym with no keycode on this keyboard, is quietly
        // not registered, and the id's old grab is already gone.
        if (!keysym)
            return;
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, *keysym);
        if (!codes)
            return;
        Registration reg{modifiers, virtualKey, {}};
        // The returned keycode list ends with XCB_NO_SYMBOL and belongs to the caller, so it is
        // freed once copied.
        for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
            reg.keycodes.append(*code);
        std::free(codes);
        grab(reg, true);
        registered_.insert(id, reg);
    }

    void UnregisterHotKey(int id) override
    {
        const auto found = registered_.constFind(id);
        if (found == registered_.constEnd())
            return;
        grab(*found, false);
        registered_.erase(found);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The high bit of response_type marks events sent by another client; masking it lets those
        // presses count too.
        if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        // Only presses delivered to the root window, where the grabs are, count as hot keys; all
        // others pass on to Qt.
        if (key->event != root_)
            return false;
        const quint16 modifiers = hotKeyModifiersFromX11State(key->state);
        for (auto it = registered_.cbegin(); it != registered_.cend(); ++it) {
            if (it->modifiers == modifiers && it->keycodes.contains(key->detail)) {
                emit hotKey(it.key(), hotKeyLParam(modifiers, it->virtualKey));
                // Returning true consumes the press, so Qt does not handle it as well.
                return true;
            }
        }
        return false;
    }

private:
    struct Registration {
        quint16 modifiers;
        quint16 virtualKey;
        QList<xcb_keycode_t> keycodes;
    };

    // Checked requests, so a combination held by another client is dropped quietly rather
    // than reported as an X error.
    void grab(const Registration& reg, bool on)
    {
        const quint16 state = x11StateFromHotKeyModifiers(reg.modifiers);
        for (xcb_keycode_t code : reg.keycodes) {
            for (quint16 locks : x11LockMasks) {
                const auto cookie =
                    on ? xcb_grab_key_checked(connection_, 1, root_, state | locks, code,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                       : xcb_ungrab_key_checked(connection_, code, root_, state | locks);
                // Checking each request collects its error reply, which is freed unread.
                std::free(xcb_request_check(connection_, cookie));
            }
        }
    }

    xcb_connection_t* connection_;
    xcb_key_symbols_t* symbols_;
    xcb_window_t root_ = 0;
    QHash<int, Registration> registered_;
};

} // namespace

std::unique_ptr<GlobalHotKeys> createX11GlobalHotKeys(QObject* parent)
{
    // Without an X11 native interface or connection, nullptr tells create() to fall back to the
    // back end that registers nothing.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<X11GlobalHotKeys>(parent, x11->connection());
}
