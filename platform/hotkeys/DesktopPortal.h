#pragma once

#include <QString>

#include <chrono>

// Where the desktop portal answers on the session bus.
namespace DesktopPortal
{
inline const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString GlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
inline const QString Request = QStringLiteral("org.freedesktop.portal.Request");
inline const QString Session = QStringLiteral("org.freedesktop.portal.Session");
inline const QString Registry = QStringLiteral("org.freedesktop.host.portal.Registry");

// Whether the portal serves global shortcuts (it has their interface's version), asked on a
// connection of its own that needs no application object yet; false when the bus or the
// portal does not answer within `limit`.
[[nodiscard]] bool offersGlobalShortcuts(std::chrono::milliseconds limit);
} // namespace DesktopPortal
