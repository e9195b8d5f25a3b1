#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification server (org.freedesktop.Notifications as documented) that shows nothing:
// it reports each Notify as "notify id=N summary=… body=… actions=key|label|…" (line breaks
// of the body as "\n"), and on the command "invoke ID KEY" emits ActionInvoked. It reads the
// body as markup (the body-markup capability) when told so, as most servers do; the real
// server the end-to-end tests run is dunst.
class NotificationStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit NotificationStandIn(bool bodyMarkup) : bodyMarkup_(bodyMarkup) {}
    void invoke(uint id, const QString& key) { emit ActionInvoked(id, key); }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id) { emit NotificationClosed(id, 3); }
    QStringList GetCapabilities()
    {
        return bodyMarkup_ ? QStringList{QStringLiteral("actions"), QStringLiteral("body-markup")}
                           : QStringList{QStringLiteral("actions")};
    }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    bool bodyMarkup_;
    uint lastId_ = 0;
};
