#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QObject>
#include <QVariantMap>

#include <map>
#include <memory>

class QSocketNotifier;
class PortalRequests;

// The desktop portal's org.freedesktop.portal.Inhibit as documented: Inhibit returns the path
// of a Request object at once and tells later, by Response on it, whether its back end took
// the request (0) or failed (2), as xdg-desktop-portal does; Close takes the request away.
// Like the real portal it also drops the requests of a client that leaves the bus. Reports
// "inhibit flags=… handle=… active=N" (or "… failed"), then "close handle=… active=N" or
// "gone handle=… active=N". Stands in for the real portal where its back end fails (no
// session manager here to take the request) or where it is mute (the request is never
// answered, as when the permission store allows nothing).
class PortalInhibitStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
    Q_PROPERTY(uint version READ version)
public:
    enum class BackEnd { Takes, Fails, Mute };
    PortalInhibitStandIn(QDBusConnection bus, BackEnd backEnd);
    ~PortalInhibitStandIn() override;
    uint version() const { return 3; }
    void close(const QString& handle, const char* how);

public slots:
    QDBusObjectPath Inhibit(const QString& window, uint flags, const QVariantMap& options,
                            const QDBusMessage& message);

private:
    void respond(const QString& handle, uint response);

    QDBusConnection bus_;
    BackEnd backEnd_;
    QDBusServiceWatcher leaving_;
    std::map<QString, QString> senders_; // request handle → its client, while it inhibits
    std::unique_ptr<PortalRequests> requests_;
    int untitled_ = 0;
};

// The request objects (org.freedesktop.portal.Request) under …/desktop/request. QtDBus looks a
// path up when the call arrives, before the Inhibit just ahead of it has run: one object for
// the whole subtree hands each Close on in the order the calls came.
class PortalRequests : public QDBusVirtualObject
{
public:
    explicit PortalRequests(PortalInhibitStandIn& portal) : portal_(portal) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    PortalInhibitStandIn& portal_;
};

// logind's org.freedesktop.login1.Manager.Inhibit: hands out one end of a pipe and holds the
// inhibitor until every copy of that end is closed. Reports "inhibit what=… who=… mode=…
// active=N" and "released active=N".
class LogindStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    explicit LogindStandIn(QObject* parent = nullptr) : QObject(parent) {}

    // "sleep" and "wake" on the standard input: the machine goes to sleep or wakes up.
    void prepareForSleep(bool start) { emit PrepareForSleep(start); }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode);

signals:
    void PrepareForSleep(bool start);

private:
    int active_ = 0;
};
