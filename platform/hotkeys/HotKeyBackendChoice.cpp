/*
 * Picks X11 grabs outside Wayland, the portal where a Wayland desktop offers shortcuts, and
 * otherwise grabs through XWayland, asking for a platform only when the user chose none.
 */
#include "platform/hotkeys/HotKeyBackendChoice.h"

DisplayChoice chooseDisplay(const DesktopFacts& facts)
{
    if (!facts.waylandSession)
        return {HotKeyBackend::X11, {}};
    if (facts.portalOffersShortcuts) {
        if (facts.platformChosen)
            return {HotKeyBackend::Portal, {}};
        return {HotKeyBackend::Portal, facts.nativeWaylandPossible ? QByteArrayLiteral("wayland")
                                                                   : QByteArrayLiteral("xcb")};
    }
    return {HotKeyBackend::X11, facts.platformChosen ? QByteArray() : QByteArrayLiteral("xcb")};
}
