#include "platform/desktop/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <QtDebug>

#include <utility>

namespace
{
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString LogindService = QStringLiteral("org.freedesktop.login1");
constexpr uint PortalSuspendFlag = 4; // not 8, idle: the screen may lock as usual
constexpr int AnswerLimitMs = 3000;
const QString Reason = QStringLiteral("正在录音");

// The portal's request object for a token of this connection (see org.freedesktop.portal.Request).
QString portalRequestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService().mid(1); // without the leading ':'
    sender.replace(u'.', u'_');
    return PortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}
} // namespace

SleepInhibitor::SleepInhibitor(QObject* parent) : QObject(parent) {}

SleepInhibitor::~SleepInhibitor()
{
    wanted_ = false;
    if (asking_ && !expectedRequest_.isEmpty())
        closePortalRequest(expectedRequest_); // the portal sees it after the request
    release();
}

void SleepInhibitor::setWanted(bool wanted)
{
    if (wanted == wanted_)
        return;
    wanted_ = wanted;
    if (!wanted)
        gaveUp_ = false;
    advance();
}

void SleepInhibitor::advance()
{
    if (asking_)
        return;
    if (!wanted_)
        release();
    else if (holder_ == Holder::None && !gaveUp_)
        askPortal();
}

void SleepInhibitor::askPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        askLogind();
        return;
    }
    const QString token = QStringLiteral("sonvelle_sleep%1").arg(++tokens_);
    expectedRequest_ = portalRequestPath(bus, token);
    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.portal.Inhibit"),
        QStringLiteral("Inhibit"));
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("reason"), Reason}};
    call << QString() << PortalSuspendFlag << options;
    ask(bus, call, &SleepInhibitor::portalAnswered);
}

void SleepInhibitor::ask(QDBusConnection& bus, const QDBusMessage& call,
                         void (SleepInhibitor::*answered)(QDBusPendingCallWatcher*))
{
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, AnswerLimitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, answered);
}

void SleepInhibitor::portalAnswered(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    const QString expected = std::exchange(expectedRequest_, QString());
    if (reply.isError()) {
        qInfo("Sleep: the desktop portal does not hold it off (%s); asking logind",
              qPrintable(reply.error().message()));
        if (reply.error().type() == QDBusError::NoReply)
            closePortalRequest(expected); // in case it answers after all
        askLogind();
        return;
    }
    request_ = reply.value().path();
    ended(Holder::Portal);
}

void SleepInhibitor::askLogind()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    QDBusMessage call = QDBusMessage::createMethodCall(
        LogindService, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Sonvelle") << Reason
         << QStringLiteral("block");
    ask(bus, call, &SleepInhibitor::logindAnswered);
}

void SleepInhibitor::logindAnswered(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
    if (reply.isError() || !reply.value().isValid()) {
        qWarning("Sleep: not held off while recording: logind did not take it (%s)",
                 qPrintable(reply.error().message()));
        ended(Holder::None);
        return;
    }
    logindFd_ = reply.value();
    ended(Holder::Logind);
}

void SleepInhibitor::ended(Holder holder)
{
    asking_ = false;
    holder_ = holder;
    gaveUp_ = wanted_ && holder == Holder::None;
    advance(); // let go at once when it is no longer wanted
    emit requestEnded(holder_);
}

void SleepInhibitor::release()
{
    if (holder_ == Holder::Portal)
        closePortalRequest(std::exchange(request_, QString()));
    logindFd_ = QDBusUnixFileDescriptor(); // closes our end: logind lets go
    holder_ = Holder::None;
}

void SleepInhibitor::closePortalRequest(const QString& handle)
{
    // No answer is awaited: the request goes whatever the portal says.
    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
        PortalService, handle, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Close")));
}
