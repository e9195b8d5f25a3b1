/*
 * Asks the portal, on a private session-bus connection, for the GlobalShortcuts version property.
 * Any reply counts as support; an error or timeout counts as none.
 */
#include "platform/hotkeys/DesktopPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>

bool DesktopPortal::offersGlobalShortcuts(std::chrono::milliseconds limit)
{
    const QString name = QStringLiteral("sonvelle-portal-probe");
    bool offered = false;
    {
        // The connection is named, so it is separate from the application's shared session bus.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected()) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("Get"));
            get << GlobalShortcuts << QStringLiteral("version");
            offered = bus.call(get, QDBus::Block, int(limit.count())).type() ==
                      QDBusMessage::ReplyMessage;
        }
    }
    // The inner block destroys the connection object first, so this disconnect closes the bus.
    QDBusConnection::disconnectFromBus(name);
    return offered;
}
