/*
 * Implements a global-shortcuts portal as a virtual D-Bus object on a named connection of its own
 * to the given bus. start connects and registers it. handleMessage then serves Properties.Get,
 * Registry.Register, CreateSession, BindShortcuts and Session.Close, logging calls in calls_ and
 * driving the session_, shortcuts_, bound_ and closed_ state the test reads back. Requests are
 * answered by a reply carrying the request's object path, then a Response signal on that path, and
 * activate sends key signals for the current session. bindsIn, bindAnswer, hasRegistry and
 * takenTriggers are read as each message arrives, so a test sets them before the program makes the
 * matching call.
 */
#include "tests/harness/StandInPortal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>

namespace
{
// One shortcut as the portal lists it: (sa{sv}), an id and its properties.
struct ListedShortcut {
    QString id;
    QVariantMap properties;
};

// The field order, id then properties, gives the (sa{sv}) layout. This operator and the one below
// must agree for qdbus_cast in takeShortcuts.
QDBusArgument& operator<<(QDBusArgument& argument, const ListedShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ListedShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}
} // namespace

// This lets QVariant hold the type. The D-Bus marshalling itself is registered in the constructor.
Q_DECLARE_METATYPE(ListedShortcut)

namespace
{
const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString GlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString Registry = QStringLiteral("org.freedesktop.host.portal.Registry");
const QString Session = QStringLiteral("org.freedesktop.portal.Session");

// How a desktop writes the key of a preferred trigger: "CTRL+R" → "Ctrl+R".
QString triggerDescription(const QString& preferred)
{
    // For example "CTRL+SHIFT+R" gives "Ctrl+Shift+R". Only the rest of each part is lowered, so a
    // first letter keeps its case and one-letter parts stay as given.
    QStringList parts = preferred.split(u'+');
    for (QString& part : parts)
        if (part.size() > 1)
            part = part.left(1) + part.mid(1).toLower();
    return parts.join(u'+');
}
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

// The connection name includes the object's address, so several portals in one process get
// distinct connections.
StandInPortal::StandInPortal(QString busAddress)
    : address_(std::move(busAddress)),
      connectionName_(QStringLiteral("stand-in-portal-%1").arg(quintptr(this)))
{
    qDBusRegisterMetaType<ListedShortcut>();
    qDBusRegisterMetaType<QList<ListedShortcut>>();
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
    // Disconnecting comes last, so the unregistering above still has a connection to act on.
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool StandInPortal::start(QString* error)
{
    QDBusConnection bus = QDBusConnection::connectToBus(address_, connectionName_);
    // The object is registered before the name is taken, so a call arriving for the name already
    // finds it. SubPath also routes the session paths below Path, which Close is sent to, into
    // handleMessage.
    const bool ok = bus.isConnected() &&
                    bus.registerVirtualObject(Path, this, QDBusConnection::SubPath) &&
                    bus.registerService(Service);
    if (!ok && error)
        *error = QStringLiteral("stand-in portal: ") + bus.lastError().message();
    return ok;
}

bool StandInPortal::activate(const QString& id, int repeats)
{
    if (session_.isEmpty())
        return false;
    // The arguments match the signals in introspect: the session, the id, the time in milliseconds
    // and empty options.
    auto signal = [&](const char* name) {
        QDBusMessage message =
            QDBusMessage::createSignal(Path, GlobalShortcuts, QLatin1String(name));
        message << QVariant::fromValue(QDBusObjectPath(session_)) << id
                << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
        return QDBusConnection(connectionName_).send(message);
    };
    bool sent = true;
    // The loop runs repeats + 1 times, so repeats 2 sends three Activated, then one Deactivated.
    for (int press = 0; press <= repeats; ++press)
        sent = signal("Activated") && sent;
    return signal("Deactivated") && sent;
}

// The shortcuts a CreateSession or BindShortcuts gives; false when they are not a(sa{sv}).
bool StandInPortal::takeShortcuts(const QVariant& value)
{
    // A list demarshalled from a message arrives as a QDBusArgument, so its signature is checked
    // before the cast. A missing or wrongly typed list leaves the earlier shortcuts in place.
    if (!value.canConvert<QDBusArgument>() ||
        value.value<QDBusArgument>().currentSignature() != QLatin1String("a(sa{sv})"))
        return false;
    // A new list replaces the old one, so after a second bind only the latest shortcuts and keys
    // remain.
    shortcuts_.clear();
    bound_.clear();
    for (const ListedShortcut& listed : qdbus_cast<QList<ListedShortcut>>(value)) {
        const QString trigger =
            listed.properties.value(QStringLiteral("preferred_trigger")).toString();
        shortcuts_.append({listed.id,
                           listed.properties.value(QStringLiteral("description")).toString(),
                           trigger});
        // A shortcut gets a key only if it names a non-empty preferred_trigger that is not in
        // takenTriggers. With takenTriggers {"CTRL+R"}, an id asking for "CTRL+R" stays unbound.
        if (!trigger.isEmpty() && !takenTriggers.contains(trigger))
            bound_ << listed.id;
    }
    return true;
}

// The session's shortcuts as the results of a request list them, each with the key it got.
QVariant StandInPortal::shortcutResults() const
{
    // Shortcuts are listed in the order given. An unbound one gets an empty trigger_description.
    QList<ListedShortcut> listed;
    for (const Shortcut& shortcut : shortcuts_)
        listed.append(
            {shortcut.id,
             {{QStringLiteral("description"), shortcut.description},
              {QStringLiteral("trigger_description"),
               bound_.contains(shortcut.id) ? triggerDescription(shortcut.preferredTrigger)
                                            : QString()}}});
    return QVariant::fromValue(listed);
}

QString StandInPortal::introspect(const QString& path) const
{
    // Introspection is answered for Path only. Session and request paths below it get nothing.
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
        "<signal name=\"Deactivated\"><arg type=\"o\"/><arg type=\"s\"/><arg type=\"t\"/>"
        "<arg type=\"a{sv}\"/></signal>"
        "<property name=\"version\" type=\"u\" access=\"read\"/></interface>");
}

bool StandInPortal::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString member = message.member();
    const QVariantList args = message.arguments();
    // reply and refuse both return true, so each branch can return them directly. Returning false
    // at the end leaves other messages to the connection's default handling.
    auto reply = [&](const QVariantList& out) {
        connection.send(message.createReply(out));
        return true;
    };
    auto refuse = [&](const QString& why) {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, why));
        return true;
    };

    if (message.interface() == Properties && member == QLatin1String("Get")) {
        // Any property on GlobalShortcuts answers version 1 as a uint, matching the 'u' in
        // introspect. The property name is not checked.
        if (args.value(0).toString() == GlobalShortcuts)
            return reply({QVariant::fromValue(QDBusVariant(uint(1)))});
        return refuse(QStringLiteral("no such property"));
    }
    if (message.interface() == Registry && member == QLatin1String("Register")) {
        // Register is logged even when refused, so a test can see that the program tried the
        // registry when none is there.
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
        // The session path comes from the caller's unique name and its session_handle_token.
        // ":1.42" with token "s1" gives Path + "/session/1_42/s1". A second CreateSession replaces
        // session_ without closing the first.
        session_ = Path + QStringLiteral("/session/") + senderPath(message) + u'/' +
                   options.value(QStringLiteral("session_handle_token")).toString();
        QVariantMap results{{QStringLiteral("session_handle"), session_}};
        // Shortcuts given here are taken only in CreateSession mode. If they are missing or of the
        // wrong type, the results carry just the session handle.
        if (bindsIn == BindsIn::CreateSession &&
            takeShortcuts(options.value(QStringLiteral("shortcuts"))))
            results.insert(QStringLiteral("shortcuts"), shortcutResults());
        answerRequest(message, options.value(QStringLiteral("handle_token")).toString(), 0,
                      results);
        return true;
    }
    if (message.interface() == GlobalShortcuts && member == QLatin1String("BindShortcuts")) {
        calls_ << member;
        // A call for any session other than the current one is refused, so a call after Close
        // fails.
        if (message.signature() != QLatin1String("oa(sa{sv})sa{sv}") ||
            args.value(0).value<QDBusObjectPath>().path() != session_)
            return refuse(QStringLiteral("BindShortcuts takes (oa(sa{sv})sa{sv}) and a session"));
        // Plasma 5.27 and 6.0 answer granted and bind nothing (they open the settings).
        QVariantMap results{
            {QStringLiteral("shortcuts"), QVariant::fromValue(QList<ListedShortcut>())}};
        // In CreateSession mode the list sent here is ignored and the empty list is answered. In
        // BindShortcuts mode a wrongly typed list is refused.
        if (bindsIn == BindsIn::BindShortcuts) {
            if (!takeShortcuts(args.value(1)))
                return refuse(QStringLiteral("BindShortcuts takes a(sa{sv})"));
            results.insert(QStringLiteral("shortcuts"), shortcutResults());
        }
        const QString token =
            qdbus_cast<QVariantMap>(args.value(3)).value(QStringLiteral("handle_token")).toString();
        // Silent replies with the request path but never sends a Response, so the caller waits
        // with no answer.
        if (bindAnswer == Answer::Silent) {
            reply({QVariant::fromValue(QDBusObjectPath(Path + QStringLiteral("/request/") +
                                                       senderPath(message) + u'/' + token))});
            return true;
        }
        // Refuse answers response 1 with empty results. The portal's Request interface documents 1
        // as cancelled by the user.
        if (bindAnswer == Answer::Grant)
            answerRequest(message, token, 0, results);
        else
            answerRequest(message, token, 1, {});
        return true;
    }
    // Close counts only on the current session's path. Other paths fall through to false.
    if (message.interface() == Session && member == QLatin1String("Close") &&
        message.path() == session_) {
        calls_ << member;
        // Emptying session_ makes a later activate return false and a BindShortcuts be refused.
        closed_ << std::exchange(session_, QString());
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
    // The reply goes out before the Response, so the caller knows the request path before the
    // signal for it arrives. The path is built the same way as the one the Silent branch returns.
    bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusMessage response_ = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    response_ << response << results;
    bus.send(response_);
}

QString StandInPortal::senderPath(const QDBusMessage& message) const
{
    // ":1.42" becomes "1_42". The leading colon is dropped and dots become underscores to form one
    // path element.
    QString sender = message.service().mid(1);
    sender.replace(u'.', u'_');
    return sender;
}
