/*
 * Implements the portal's Inhibit and logind's Inhibit for tests. PortalInhibitStandIn keeps
 * senders_, mapping each live request handle to its client's unique bus name. A handle leaves
 * senders_ on Close, which PortalRequests catches for every path under the request subtree, or
 * when the watcher sees its client leave the bus. Close handling and Response signals are queued
 * to the event loop, so they run after the current call has been answered. LogindStandIn hands out
 * a pipe's write end and counts the inhibitor as released once its read end reaches end of file.
 */
#include "tests/desktop/standin/InhibitStandIns.h"
#include "tests/desktop/standin/StandInOutput.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

bool PortalRequests::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // Only Request.Close is taken; returning false leaves any other message to QtDBus.
    if (message.interface() != QLatin1String("org.freedesktop.portal.Request") ||
        message.member() != QLatin1String("Close"))
        return false;
    // Queued so the close runs in the event loop after any Inhibit call that arrived before it.
    QMetaObject::invokeMethod(
        &portal_, [this, handle = message.path()] { portal_.close(handle, "close"); },
        Qt::QueuedConnection);
    // Answered at once, even for a handle that was never issued.
    connection.send(message.createReply());
    return true;
}

PortalInhibitStandIn::PortalInhibitStandIn(QDBusConnection bus, BackEnd backEnd)
    : bus_(bus), backEnd_(backEnd), requests_(std::make_unique<PortalRequests>(*this))
{
    // SubPath lets this one object receive messages for every path below it, including handles
    // made later.
    bus_.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop/request"),
                               requests_.get(), QDBusConnection::SubPath);
    leaving_.setConnection(bus_);
    leaving_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&leaving_, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& client) {
                for (auto it = senders_.begin(); it != senders_.end();) {
                    // The iterator moves on before close runs, because close erases this entry.
                    const QString handle = (it++)->first;
                    if (senders_[handle] == client)
                        close(handle, "gone");
                }
                leaving_.removeWatchedService(client);
            });
}

PortalInhibitStandIn::~PortalInhibitStandIn() = default;

QDBusObjectPath PortalInhibitStandIn::Inhibit(const QString&, uint flags,
                                              const QVariantMap& options,
                                              const QDBusMessage& message)
{
    // A unique name such as ":1.42" becomes "1_42"; with token "abc" the handle ends
    // ".../request/1_42/abc", and without one it ends "t1", "t2" and so on.
    QString sender = message.service().mid(1);
    sender.replace(u'.', u'_');
    const QString token = options.value(QStringLiteral("handle_token")).toString();
    const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender +
                           u'/' +
                           (token.isEmpty() ? QStringLiteral("t%1").arg(++untitled_) : token);
    // A failing request is never stored, so it changes no active count.
    if (backEnd_ == BackEnd::Fails) {
        report(QStringLiteral("inhibit flags=%1 handle=%2 failed").arg(flags).arg(handle));
        respond(handle, 2);
        return QDBusObjectPath(handle);
    }
    // With Mute the request is stored and reported, but no Response is ever sent.
    senders_[handle] = message.service();
    leaving_.addWatchedService(message.service());
    report(QStringLiteral("inhibit flags=%1 handle=%2 active=%3")
               .arg(flags)
               .arg(handle)
               .arg(senders_.size()));
    if (backEnd_ == BackEnd::Takes)
        respond(handle, 0);
    return QDBusObjectPath(handle);
}

// After the reply, as the back end answers later: Response on the request.
void PortalInhibitStandIn::respond(const QString& handle, uint response)
{
    QMetaObject::invokeMethod(
        this,
        [this, handle, response] {
            QDBusMessage signal =
                QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                           QStringLiteral("Response"));
            signal << response << QVariantMap();
            bus_.send(signal);
        },
        Qt::QueuedConnection);
}

void PortalInhibitStandIn::close(const QString& handle, const char* how)
{
    // An unknown or already removed handle reports nothing, so a second Close or a Close after
    // "gone" stays silent.
    if (senders_.erase(handle) == 0)
        return;
    report(QStringLiteral("%1 handle=%2 active=%3")
               .arg(QLatin1String(how), handle)
               .arg(senders_.size()));
}

QDBusUnixFileDescriptor LogindStandIn::Inhibit(const QString& what, const QString& who,
                                               const QString&, const QString& mode)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    // The descriptor object keeps its own duplicate, so after this close only clients hold write
    // ends; if pipe2 fails, an invalid descriptor goes back and active_ is unchanged.
    const QDBusUnixFileDescriptor handedOut(ends[1]); // a copy of its own
    ::close(ends[1]);
    ++active_;
    auto* watch = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(watch, &QSocketNotifier::activated, this, [this, watch, readEnd = ends[0]] {
        char byte;
        // Bytes written to the pipe are ignored; only end of file or an error counts as release.
        if (::read(readEnd, &byte, 1) > 0)
            return;
        // Disabled first so the notifier cannot fire again on the closed descriptor.
        watch->setEnabled(false);
        watch->deleteLater();
        ::close(readEnd);
        report(QStringLiteral("released active=%1").arg(--active_));
    });
    report(QStringLiteral("inhibit what=%1 who=%2 mode=%3 active=%4")
               .arg(what, who, mode)
               .arg(active_));
    return handedOut;
}
