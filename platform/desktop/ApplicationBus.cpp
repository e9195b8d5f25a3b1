#include "platform/desktop/ApplicationBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <cstdio>

namespace
{
const QString ApplicationInterface = QStringLiteral("org.freedesktop.Application");
} // namespace

QString applicationObjectPath(const QString& appId)
{
    QString path = u'/' + appId;
    path.replace(u'.', u'/');
    path.replace(u'-', u'_');
    return path;
}

ApplicationService::ApplicationService(QString appId, QStringList actions, QObject* parent)
    : QObject(parent), appId_(std::move(appId)), actions_(std::move(actions))
{
}

void ApplicationService::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.registerObject(applicationObjectPath(appId_), this, QDBusConnection::ExportAllSlots);
    // Another instance keeps the name; this one then only answers on its unique name.
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    constexpr uint DoNotQueue = 4;
    request << appId_ << DoNotQueue;
    bus.send(request);
}

void ApplicationService::Activate(const QVariantMap&)
{
    QMetaObject::invokeMethod(this, &ApplicationService::activated, Qt::QueuedConnection);
}

void ApplicationService::Open(const QStringList&, const QVariantMap&)
{
    sendErrorReply(QDBusError::NotSupported, QStringLiteral("sonvelle opens no files"));
}

void ApplicationService::ActivateAction(const QString& name, const QVariantList& parameter,
                                        const QVariantMap&)
{
    if (!actions_.contains(name)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no action \"%1\"").arg(name));
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, name, parameter] {
            emit actionActivated(name);
            emit actionActivatedWith(name, parameter);
        },
        Qt::QueuedConnection);
}

ActionSent activateRemoteAction(const QString& appId, const QString& action,
                                std::chrono::milliseconds limit, const QVariantList& parameter)
{
    const QString connectionName = QStringLiteral("sonvelle-remote");
    ActionSent sent{ActionDelivery::NoInstance, {}};
    {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(appId, applicationObjectPath(appId),
                                                               ApplicationInterface,
                                                               QStringLiteral("ActivateAction"));
            call << action << parameter << QVariantMap();
            const QDBusMessage reply = bus.call(call, QDBus::Block, int(limit.count()));
            if (reply.type() == QDBusMessage::ReplyMessage)
                sent = {ActionDelivery::Delivered, {}};
            else if (reply.errorName() !=
                         QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") &&
                     reply.errorName() !=
                         QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
                sent = {ActionDelivery::Failed, reply.errorMessage()};
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return sent;
}
