#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <map>

// Notices on the desktop through its notification server (org.freedesktop.Notifications on the
// session bus), each with actions the user may choose. Sending waits for nothing; a desktop
// without a server shows nothing (logged). Only the actions of its own notices are reported.
// The server's capabilities are asked once, before the first notice: a body goes as markup,
// escaped, only to a server that reads markup (body-markup), else as the plain text it is.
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
    void askCapabilities();
    void send(const Notice& notice);

    enum class Capabilities { Unknown, Asking, Known };
    Capabilities capabilities_ = Capabilities::Unknown;
    bool bodyMarkup_ = false;
    QList<Notice> waiting_;            // until the capabilities are known
    std::map<uint, QString> subjects_; // the notices still open, by the server's id
};
