/*
 * Implements both sides of single-instance control over the D-Bus session bus, using the
 * org.freedesktop.Application interface. The running instance exports an ApplicationService at a
 * path derived from its id, then requests the id as a bus name. Incoming Activate and
 * ActivateAction calls become queued signals. Another process calls the same methods through
 * callRunningInstance on a throwaway connection and learns whether an instance answered.
 */
#include "platform/desktop/ApplicationBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <cstdio>

namespace
{
const QString ApplicationInterface = QStringLiteral("org.freedesktop.Application");
} // namespace

// Maps an id to its object path, e.g. org.example.my-app becomes /org/example/my_app.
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

ApplicationService::Claim ApplicationService::claim(std::chrono::milliseconds limit)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Claim::NoAnswer;
    // The object before the name: a command that finds the name finds the object too.
    const QString path = applicationObjectPath(appId_);
    // ExportAllSlots makes this object's public slots callable by other bus clients.
    bus.registerObject(path, this, QDBusConnection::ExportAllSlots);
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    constexpr uint DoNotQueue = 4;
    constexpr uint PrimaryOwner = 1;
    constexpr uint AlreadyOwner = 4;
    // DoNotQueue makes the bus refuse the request, rather than queue this process, when another
    // process owns the name.
    request << appId_ << DoNotQueue;
    const QDBusMessage reply = bus.call(request, QDBus::Block, int(limit.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return Claim::NoAnswer; // the window runs on and just hears nothing
    const uint answer = reply.arguments().constFirst().toUInt();
    // Already owning the name counts as success, e.g. when claim runs twice on one connection.
    if (answer == PrimaryOwner || answer == AlreadyOwner)
        return Claim::Owned;
    // When the name belongs to another process, the object is withdrawn, so nothing stays exported
    // under that path.
    bus.unregisterObject(path);
    return Claim::TakenByAnother;
}

void ApplicationService::Activate(const QVariantMap&)
{
    // Queued, so receivers run after this slot returns rather than inside the bus call.
    QMetaObject::invokeMethod(this, &ApplicationService::activated, Qt::QueuedConnection);
}

void ApplicationService::Open(const QStringList&, const QVariantMap&)
{
    sendErrorReply(QDBusError::NotSupported, QStringLiteral("sonvelle opens no files"));
}

void ApplicationService::ActivateAction(const QString& name, const QVariantList& parameter,
                                        const QVariantMap&)
{
    // Only names given at construction are accepted; others get an InvalidArgs error reply.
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

namespace
{

// Calls `method` of the running instance's application object on a connection of its own.
ActionSent callRunningInstance(const QString& appId, const QString& method,
                               const QVariantList& arguments, std::chrono::milliseconds limit)
{
    // A named private connection keeps the remote call apart from the shared session connection;
    // disconnectFromBus below releases it by this name.
    const QString connectionName = QStringLiteral("sonvelle-remote");
    ActionSent sent{ActionDelivery::NoInstance, {}};
    {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(appId, applicationObjectPath(appId),
                                                               ApplicationInterface, method);
            call.setArguments(arguments);
            const QDBusMessage reply = bus.call(call, QDBus::Block, int(limit.count()));
            // ServiceUnknown and NameHasNoOwner mean no instance holds the name, so the result
            // stays NoInstance. Any other error, a timeout included, becomes Failed with the bus's
            // message.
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

} // namespace

ActionSent activateRemoteAction(const QString& appId, const QString& action,
                                std::chrono::milliseconds limit, const QVariantList& parameter)
{
    // The arguments are the action name, its parameter list and an empty platform-data map.
    return callRunningInstance(appId, QStringLiteral("ActivateAction"),
                               {action, parameter, QVariantMap()}, limit);
}

ActionSent activateRemoteInstance(const QString& appId, std::chrono::milliseconds limit)
{
    // Activate takes only the platform-data map, sent empty.
    return callRunningInstance(appId, QStringLiteral("Activate"), {QVariantMap()}, limit);
}
