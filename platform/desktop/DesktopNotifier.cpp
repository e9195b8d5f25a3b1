/*
 * Shows desktop notices through the notification server's Notify call and reports the actions
 * chosen on them. show() holds notices in waiting_ until one GetCapabilities answer sets
 * bodyMarkup_, then send() passes each notice to the server. Each Notify reply gives the server's
 * id, which subjects_ maps to the notice's subject. ActionInvoked signals are looked up by that
 * id, and NotificationClosed signals remove it.
 */
#include "platform/desktop/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>
#include <QtDebug>

#include <utility>

namespace
{
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
constexpr int AnswerLimitMs = 5000;
// Notify's expire timeout of -1 lets the server choose how long a notice stays on screen.
constexpr int ServerDecidesHowLong = -1;
} // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent)
{
    // From whichever client owns the server's name: naming the service would make QtDBus ask
    // the bus for its owner and wait for the answer. Ids tell our notices apart.
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(QString(), Path, Interface, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
}

void DesktopNotifier::show(const Notice& notice)
{
    if (capabilities_ == Capabilities::Known) {
        send(notice);
        return;
    }
    // While capabilities are Unknown or Asking, notices queue in arrival order. askCapabilities
    // returns at once unless the state is Unknown, so the server is asked only once however many
    // notices come in first.
    waiting_.append(notice);
    askCapabilities();
}

void DesktopNotifier::askCapabilities()
{
    if (capabilities_ != Capabilities::Unknown)
        return;
    capabilities_ = Capabilities::Asking;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, AnswerLimitMs), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            // The watcher is parented to this object, so without deleteLater each one would live
            // as long as the notifier.
            call->deleteLater();
            const QDBusPendingReply<QStringList> reply = *call;
            // Without an answer the body goes as plain text: the Notify that follows says why.
            bodyMarkup_ = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
            capabilities_ = Capabilities::Known;
            // This takes the whole queue and leaves waiting_ empty, then sends the notices in the
            // order they arrived.
            for (const Notice& notice : std::exchange(waiting_, {}))
                send(notice);
        });
}

void DesktopNotifier::send(const Notice& notice)
{
    // Notify takes actions as one flat list of key and label pairs:
    // {"open","Open"},{"stop","Stop"} go as ["open","Open","stop","Stop"].
    QStringList actions;
    for (const Action& action : notice.actions)
        actions << action.key << action.label;
    const QString desktopEntry = QGuiApplication::desktopFileName();
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // A server that reads the body as markup gets the text escaped, to show as it is.
    call << QCoreApplication::applicationName() << uint(0) << desktopEntry << notice.summary
         << (bodyMarkup_ ? notice.body.toHtmlEscaped() : notice.body) << actions
         << QVariantMap{{QStringLiteral("desktop-entry"), desktopEntry}} << ServerDecidesHowLong;
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, AnswerLimitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, subject = notice.subject](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError()) {
                    qInfo("Notice: the desktop shows none (%s)",
                          qPrintable(reply.error().message()));
                    return;
                }
                // Until this reply arrives, the notice's id is unknown, so an action chosen on it
                // is not yet reported.
                subjects_[reply.value()] = subject;
            });
}

// Ids not in subjects_ are ignored: these are other programs' notices, or ours that are closed or
// still unanswered.
void DesktopNotifier::onActionInvoked(uint id, const QString& key)
{
    const auto notice = subjects_.find(id);
    if (notice != subjects_.end())
        emit actionInvoked(key, notice->second);
}

void DesktopNotifier::onClosed(uint id, uint)
{
    // Any close reason removes the entry, and erasing an unknown id does nothing.
    subjects_.erase(id);
}
