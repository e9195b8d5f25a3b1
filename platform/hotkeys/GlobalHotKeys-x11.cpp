/*
 * Serves the global hot keys on an X server through XCB. bind() first releases the previous grabs.
 * It then turns each binding's virtual key into a keysym and into every keycode the keyboard map
 * gives that keysym, grabs those keycodes on the root window, and records them in grabs_, which
 * unbind() walks to release them. Presses reach nativeEventFilter() through Qt's native event
 * filter, which stays installed for the object's whole life, and a match emits activated().
 */
#include "platform/hotkeys/GlobalHotKeys.h"
#include "platform/hotkeys/HotKeyDecode.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace
{

// Grabs each bound combination on the root window, once per Caps Lock / Num Lock
// combination, and turns the key presses the X server then sends us into their actions.
class X11GlobalHotKeys : public GlobalHotKeys, public QAbstractNativeEventFilter
{
public:
    X11GlobalHotKeys(QObject* parent, xcb_connection_t* connection)
        : GlobalHotKeys(parent), connection_(connection),
          symbols_(xcb_key_symbols_alloc(connection))
    {
        // The first screen's root window: every grab is made on it, and only presses reported for
        // it are matched.
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11GlobalHotKeys() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        unbind();
        xcb_key_symbols_free(symbols_);
    }

    void bind(const QList<HotKeyBinding>& bindings) override
    {
        unbind();
        for (const HotKeyBinding& binding : bindings) {
            const auto keysym = keysymFromVirtualKey(binding.virtualKey);
            if (!keysym)
                continue;
            // A null-ended array (XCB_NO_SYMBOL) of every keycode producing the keysym, allocated
            // with malloc, or null when none does; one keysym may sit on several keys.
            xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, *keysym);
            if (!codes)
                continue;
            Grab grab{binding.action, binding.modifiers, {}};
            for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
                grab.keycodes.append(*code);
            std::free(codes);
            setGrabbed(grab, true);
            grabs_.append(grab);
        }
    }

    void unbind() override
    {
        for (const Grab& grab : std::as_const(grabs_))
            setGrabbed(grab, false);
        grabs_.clear();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit marks an event another client sent with SendEvent; masking it lets those
        // presses match too.
        if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (key->event != root_)
            return false;
        // Lock bits fall away here, so Control with Num Lock on (state 0x14) matches a Control
        // binding (2).
        const quint16 modifiers = hotKeyModifiersFromX11State(key->state);
        for (const Grab& grab : std::as_const(grabs_)) {
            // The first matching grab wins; returning true keeps Qt from handling the press any
            // further.
            if (grab.modifiers == modifiers && grab.keycodes.contains(key->detail)) {
                emit activated(grab.action);
                return true;
            }
        }
        return false;
    }

private:
    struct Grab {
        HotKeyAction action;
        quint16 modifiers;
        QList<xcb_keycode_t> keycodes;
    };

    // Checked requests, so a combination held by another client is dropped quietly rather
    // than reported as an X error.
    void setGrabbed(const Grab& grab, bool on)
    {
        const quint16 state = x11StateFromHotKeyModifiers(grab.modifiers);
        for (xcb_keycode_t code : grab.keycodes) {
            // Control alone (state 4) is grabbed as 4, 6, 0x14 and 0x16.
            for (quint16 locks : x11LockMasks) {
                const auto cookie =
                    on ? xcb_grab_key_checked(connection_, 1, root_, state | locks, code,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                       : xcb_ungrab_key_checked(connection_, code, root_, state | locks);
                // Waits for the server's answer to each request and frees whatever error came back
                // unread.
                std::free(xcb_request_check(connection_, cookie));
            }
        }
    }

    xcb_connection_t* connection_;
    xcb_key_symbols_t* symbols_;
    xcb_window_t root_ = 0;
    QList<Grab> grabs_;
};

} // namespace

std::unique_ptr<GlobalHotKeys> createX11GlobalHotKeys(QObject* parent)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<X11GlobalHotKeys>(parent, x11->connection());
}
