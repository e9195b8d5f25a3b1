#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QStringList>

// A stand-in for the desktop's portal on a test's private bus: the documented
// org.freedesktop.portal.GlobalShortcuts and org.freedesktop.host.portal.Registry, answering
// requests as the test tells it and keeping everything it received.
class StandInPortal : public QDBusVirtualObject
{
public:
    enum class Answer { Grant, Refuse, Silent };
    struct Shortcut {
        QString id;
        QString description;
        QString preferredTrigger;
    };

    explicit StandInPortal(QString busAddress);
    ~StandInPortal() override;

    // Connects to the bus and takes the portal's name.
    bool start(QString* error = nullptr);

    Answer bindAnswer = Answer::Grant; // how BindShortcuts is answered
    bool hasRegistry = true;           // whether the host registry is there

    // Every call received, by member ("Register", "CreateSession", "BindShortcuts", "Close").
    QStringList calls() const { return calls_; }
    QStringList registeredIds() const { return registeredIds_; }
    QList<Shortcut> shortcuts() const { return shortcuts_; } // of the last BindShortcuts
    QString session() const { return session_; }             // empty until one is created

    // The desktop saw the shortcut `id` pressed: Activated for the session.
    bool activate(const QString& id);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void answerRequest(const QDBusMessage& message, const QString& token, uint response,
                       const QVariantMap& results);
    QString senderPath(const QDBusMessage& message) const;

    QString address_;
    QString connectionName_;
    QStringList calls_;
    QStringList registeredIds_;
    QList<Shortcut> shortcuts_;
    QString session_;
};
