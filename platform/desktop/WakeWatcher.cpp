/*
 * Emits woke when logind's PrepareForSleep arrives with false, after resume; the true call before
 * sleeping is ignored.
 */
#include "platform/desktop/WakeWatcher.h"

#include <QDBusConnection>

WakeWatcher::WakeWatcher(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a system bus nothing is subscribed.
    if (!bus.isConnected())
        return;
    bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                this, SLOT(prepareForSleep(bool)));
}

void WakeWatcher::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        emit woke();
}
