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
// The portal answers at once and says later, on the request, whether its back end took it.
constexpr int ResponseLimitMs = 5000;
constexpr uint ResponseGranted = 0;
const QString PortalRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString Reason = QStringLiteral("正在录音");

// The portal's request object for a token of this connection (see org.freedesktop.portal.Request).
QString portalRequestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService().mid(1); // without the leading ':'
    sender.replace(u'.', u'_');
    return PortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}
} // namespace

SleepInhibitor::SleepInhibitor(QObject* parent) : QObject(parent)
{
    portalLimit_.setSingleShot(true);
    portalLimit_.setInterval(ResponseLimitMs);
    connect(&portalLimit_, &QTimer::timeout, this, [this] { portalFailed("no answer in time"); });
}

SleepInhibitor::~SleepInhibitor()
{
    wanted_ = false;
    if (asking_ && !awaitedRequest_.isEmpty())
        closePortalRequest(awaitedRequest_); // the portal sees it after the request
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
    awaitPortalResponse(expectedRequest_); // before the call, so no answer goes past unheard
    portalLimit_.start();
    ask(bus, call, &SleepInhibitor::portalAnswered);
}

// From whichever client owns the portal's name: naming it would make QtDBus ask the bus for
// its owner and wait. The request's path holds this connection's own name.
void SleepInhibitor::awaitPortalResponse(const QString& handle)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!awaitedRequest_.isEmpty())
        bus.disconnect(QString(), awaitedRequest_, PortalRequest, QStringLiteral("Response"), this,
                       SLOT(onPortalResponse(uint, QVariantMap, QDBusMessage)));
    awaitedRequest_ = handle;
    if (!handle.isEmpty())
        bus.connect(QString(), handle, PortalRequest, QStringLiteral("Response"), this,
                    SLOT(onPortalResponse(uint, QVariantMap, QDBusMessage)));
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
    expectedRequest_.clear();
    if (awaitedRequest_.isEmpty())
        return; // the Response came first, or the limit passed
    if (reply.isError()) {
        qInfo("Sleep: the desktop portal does not hold it off (%s); asking logind",
              qPrintable(reply.error().message()));
        portalLimit_.stop();
        const QString expected = awaitedRequest_;
        awaitPortalResponse({});
        if (reply.error().type() == QDBusError::NoReply)
            closePortalRequest(expected); // in case it answers after all
        askLogind();
        return;
    }
    const QString handle = reply.value().path();
    if (handle != awaitedRequest_)
        awaitPortalResponse(handle); // an older portal's own path
}

// The portal's back end took the request (0) or failed (2 when it could not).
void SleepInhibitor::onPortalResponse(uint response, const QVariantMap&,
                                      const QDBusMessage& message)
{
    if (awaitedRequest_.isEmpty() || message.path() != awaitedRequest_)
        return;
    if (response != ResponseGranted) {
        qInfo("Sleep: the desktop portal's back end did not take it (%u); asking logind", response);
        portalFailed(nullptr);
        return;
    }
    portalLimit_.stop();
    request_ = awaitedRequest_;
    awaitPortalResponse({});
    ended(Holder::Portal);
}

// The portal did not take it: its request goes, and logind is asked as where there is none.
void SleepInhibitor::portalFailed(const char* why)
{
    if (why)
        qInfo("Sleep: the desktop portal does not hold it off (%s); asking logind", why);
    portalLimit_.stop();
    closePortalRequest(awaitedRequest_);
    awaitPortalResponse({});
    askLogind();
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
