#pragma once

#include "platform/hotkeys/HotKeyBackendChoice.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// What a system-wide hot key asks the recorder to do.
enum class HotKeyAction { Record, Pause, Stop };

// A system-wide hot key the program asks for: the action, a name that stays the same from
// run to run, and the combination it would like (HotKeyModifier bits and a virtual key).
struct HotKeyBinding {
    HotKeyAction action;
    QString name;
    quint16 modifiers;
    quint16 virtualKey;
};

// System-wide hot keys: a bound combination reaches activated() whichever program has the
// focus. One back end per windowing system. A back end may bind at once (X11) or once the
// desktop has answered, and binding fails silently: a combination another program already
// holds simply never arrives.
class GlobalHotKeys : public QObject
{
    Q_OBJECT
public:
    // The chosen back end. X11 grabs need the xcb platform; without them, and where the
    // portal gives up with no X connection to fall back on, the keys bind nothing.
    static std::unique_ptr<GlobalHotKeys> create(HotKeyBackend backend = HotKeyBackend::X11,
                                                 QObject* parent = nullptr);

    using QObject::QObject;
    // Asks for every binding at once, as a desktop that asks the user wants the whole list.
    virtual void bind(const QList<HotKeyBinding>& bindings) = 0;
    virtual void unbind() = 0; // gives every binding back

signals:
    void activated(HotKeyAction action);
    // The desktop left these bindings without a key (the user may give them one in its
    // settings); at most once for each bind().
    void notBound(const QList<HotKeyBinding>& bindings);
};

// The X11 back end, or nothing when there is no X connection.
std::unique_ptr<GlobalHotKeys> createX11GlobalHotKeys(QObject* parent);

// How long the portal back end waits for each of the portal's answers before it gives up.
struct PortalLimits {
    std::chrono::milliseconds setUp{10000};   // registering the program, creating the session
    std::chrono::milliseconds binding{60000}; // binding, where the desktop may ask the user
};

using GlobalHotKeysFactory = std::function<std::unique_ptr<GlobalHotKeys>()>;

// The desktop portal's global shortcuts over the session bus, for the program known to the
// desktop as `appId`. Where the portal refuses, fails or stays silent past its limits, the
// bindings go to the back end `fallback` makes (which may make none); so do those the desktop
// leaves without a key, which notBound() names.
std::unique_ptr<GlobalHotKeys> createPortalGlobalHotKeys(QObject* parent, const QString& appId,
                                                         GlobalHotKeysFactory fallback,
                                                         PortalLimits limits = {});
