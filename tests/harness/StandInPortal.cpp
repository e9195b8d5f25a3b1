#include "tests/harness/StandInPortal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>

namespace
{
const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString GlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString Registry = QStringLiteral("org.freedesktop.host.portal.Registry");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

StandInPortal::StandInPortal(QString busAddress)
    : address_(std::move(busAddress)),
      connectionName_(QStringLiteral("stand-in-portal-%1").arg(quintptr(this)))
{
}

StandInPortal::~StandInPortal()
{
    // Calls the bus has handed over but this object has not taken yet hold on to the
    // connection: let them go while it is still there.
    {
        QDBusConnection bus(connectionName_);
        if (bus.isConnected()) {
            bus.unregisterService(Service);
            bus.unregisterObject(Path, QDBusConnection::UnregisterTree);
        }
    }
    QCoreApplication::removePostedEvents(this);
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool StandInPortal::start(QString* error)
{
    QDBusConnection bus = QDBusConnection::connectToBus(address_, connectionName_);
    const bool ok = bus.isConnected() &&
                    bus.registerVirtualObject(Path, this, QDBusConnection::SubPath) &&
                    bus.registerService(Service);
    if (!ok && error)
        *error = QStringLiteral("stand-in portal: ") + bus.lastError().message();
    return ok;
}

bool StandInPortal::activate(const QString& id)
{
    if (session_.isEmpty())
        return false;
    QDBusMessage signal =
        QDBusMessage::createSignal(Path, GlobalShortcuts, QStringLiteral("Activated"));
    signal << QVariant::fromValue(QDBusObjectPath(session_)) << id
           << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
    return QDBusConnection(connectionName_).send(signal);
}

QString StandInPortal::introspect(const QString& path) const
{
    if (path != Path)
        return {};
    return QStringLiteral(
        "<interface name=\"org.freedesktop.portal.GlobalShortcuts\">"
        "<method name=\"CreateSession\"><arg type=\"a{sv}\" direction=\"in\"/>"
        "<arg type=\"o\" direction=\"out\"/></method>"
        "<method name=\"BindShortcuts\"><arg type=\"o\" direction=\"in\"/>"
        "<arg type=\"a(sa{sv})\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"a{sv}\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
        "<signal name=\"Activated\"><arg type=\"o\"/><arg type=\"s\"/><arg type=\"t\"/>"
        "<arg type=\"a{sv}\"/></signal>"
        "<property name=\"version\" type=\"u\" access=\"read\"/></interface>");
}

bool StandInPortal::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString member = message.member();
    const QVariantList args = message.arguments();
    auto reply = [&](const QVariantList& out) {
        connection.send(message.createReply(out));
        return true;
    };
    auto refuse = [&](const QString& why) {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, why));
        return true;
    };

    if (message.interface() == Properties && member == QLatin1String("Get")) {
        if (args.value(0).toString() == GlobalShortcuts)
            return reply({QVariant::fromValue(QDBusVariant(uint(2)))});
        return refuse(QStringLiteral("no such property"));
    }
    if (message.interface() == Registry && member == QLatin1String("Register")) {
        calls_ << member;
        if (!hasRegistry)
            return refuse(QStringLiteral("no registry"));
        if (message.signature() != QLatin1String("sa{sv}"))
            return refuse(QStringLiteral("Register takes (sa{sv})"));
        registeredIds_ << args.value(0).toString();
        return reply({});
    }
    if (message.interface() == GlobalShortcuts && member == QLatin1String("CreateSession")) {
        calls_ << member;
        if (message.signature() != QLatin1String("a{sv}"))
            return refuse(QStringLiteral("CreateSession takes (a{sv})"));
        const QVariantMap options = qdbus_cast<QVariantMap>(args.value(0));
        session_ = Path + QStringLiteral("/session/") + senderPath(message) + u'/' +
                   options.value(QStringLiteral("session_handle_token")).toString();
        answerRequest(message, options.value(QStringLiteral("handle_token")).toString(), 0,
                      {{QStringLiteral("session_handle"), session_}});
        return true;
    }
    if (message.interface() == GlobalShortcuts && member == QLatin1String("BindShortcuts")) {
        calls_ << member;
        if (message.signature() != QLatin1String("oa(sa{sv})sa{sv}") ||
            args.value(0).value<QDBusObjectPath>().path() != session_)
            return refuse(QStringLiteral("BindShortcuts takes (oa(sa{sv})sa{sv}) and a session"));
        shortcuts_.clear();
        const QDBusArgument list = args.value(1).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString id;
            QVariantMap properties;
            list.beginStructure();
            list >> id >> properties;
            list.endStructure();
            shortcuts_.append({id, properties.value(QStringLiteral("description")).toString(),
                               properties.value(QStringLiteral("preferred_trigger")).toString()});
        }
        list.endArray();
        const QString token =
            qdbus_cast<QVariantMap>(args.value(3)).value(QStringLiteral("handle_token")).toString();
        if (bindAnswer == Answer::Silent) {
            reply({QVariant::fromValue(QDBusObjectPath(Path + QStringLiteral("/request/") +
                                                       senderPath(message) + u'/' + token))});
            return true;
        }
        answerRequest(message, token, bindAnswer == Answer::Grant ? 0 : 1, {});
        return true;
    }
    if (member == QLatin1String("Close") && message.path() == session_) {
        calls_ << member;
        session_.clear();
        return reply({});
    }
    return false;
}

// Replies with the request's object, then answers on it as the documented Request does.
void StandInPortal::answerRequest(const QDBusMessage& message, const QString& token, uint response,
                                  const QVariantMap& results)
{
    QDBusConnection bus(connectionName_);
    const QString request = Path + QStringLiteral("/request/") + senderPath(message) + u'/' + token;
    bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusMessage response_ = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    response_ << response << results;
    bus.send(response_);
}

QString StandInPortal::senderPath(const QDBusMessage& message) const
{
    QString sender = message.service().mid(1);
    sender.replace(u'.', u'_');
    return sender;
}
