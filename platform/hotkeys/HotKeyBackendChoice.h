#pragma once

#include <QByteArray>

// Which back end serves the global hot keys.
enum class HotKeyBackend {
    X11,    // key grabs on the X server (on X11, or through XWayland)
    Portal, // the desktop portal's global shortcuts
};

// What is known of the desktop before the application object exists.
struct DesktopFacts {
    bool waylandSession;        // XDG_SESSION_TYPE is wayland, or WAYLAND_DISPLAY is set
    bool portalOffersShortcuts; // the desktop portal serves org.freedesktop.portal.GlobalShortcuts
    bool platformChosen;        // QT_QPA_PLATFORM is set, or a -platform option is given
    bool nativeWaylandPossible; // Qt's Wayland platform plugin is there and WAYLAND_DISPLAY set
};

struct DisplayChoice {
    HotKeyBackend hotKeys;
    QByteArray platform; // the windowing platform to ask Qt for; empty: leave it to Qt or the user
    bool operator==(const DisplayChoice&) const = default;
};

// On a Wayland session whose portal offers global shortcuts the program binds them there and
// runs natively on Wayland where it can; otherwise it runs through XWayland, where the X11
// grabs work. On X11 nothing is chosen. A platform the user chose is always kept.
[[nodiscard]] DisplayChoice chooseDisplay(const DesktopFacts& facts);
