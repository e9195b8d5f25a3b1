#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <map>

// Notices on the desktop through its notification server (org.freedesktop.Notifications on the
// session bus), each with actions the user may choose. Sending waits for nothing; a desktop
// without a server shows nothing (logged). Only the actions of its own notices are reported.
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    struct Action {
        QString key;
        QString label;
    };
    struct Notice {
        QString summary;
        QString body; // plain text
        QList<Action> actions;
        QString subject; // handed back with the action chosen
    };

    explicit DesktopNotifier(QObject* parent = nullptr);

    void show(const Notice& notice);

signals:
    void actionInvoked(const QString& key, const QString& subject);

private slots:
    void onActionInvoked(uint id, const QString& key);
    void onClosed(uint id, uint reason);

private:
    std::map<uint, QString> subjects_; // the notices still open, by the server's id
};
