#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QStringList>

// A stand-in for the desktop's portal on a test's private bus, where no real one runs (GNOME's
// back end, which Debian 12 does not ship): the documented org.freedesktop.portal.GlobalShortcuts
// (version 1) and, as from portal 1.20, org.freedesktop.host.portal.Registry, answering requests
// as the test tells it and keeping everything it received. Like the real ones it answers each
// request by Response on the request's object, with the shortcuts and the keys they got
// (`trigger_description`), closes a session only by org.freedesktop.portal.Session.Close and
// follows each Activated by Deactivated.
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

    // Where the desktop binds the shortcuts it is given: in CreateSession (KDE Plasma 5.27
    // and 6.0, whose BindShortcuts binds nothing) or in BindShortcuts (GNOME, Plasma 6.1 on).
    enum class BindsIn { CreateSession, BindShortcuts };

    Answer bindAnswer = Answer::Grant; // how BindShortcuts is answered
    BindsIn bindsIn = BindsIn::BindShortcuts;
    bool hasRegistry = false;  // whether the host registry is there (portal 1.20 on)
    QStringList takenTriggers; // preferred triggers another program holds: left without a key

    // Every call received, by member ("Register", "CreateSession", "BindShortcuts", "Close").
    QStringList calls() const { return calls_; }
    QStringList registeredIds() const { return registeredIds_; }
    QList<Shortcut> shortcuts() const { return shortcuts_; } // as last given to the portal
    QStringList bound() const { return bound_; }             // the ids that have a key
    QString session() const { return session_; }             // empty until one is created
    QStringList closedSessions() const { return closed_; }

    // The desktop saw the shortcut `id` pressed (`repeats` more times while held down) and
    // released: Activated for the session, then Deactivated.
    bool activate(const QString& id, int repeats = 0);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void answerRequest(const QDBusMessage& message, const QString& token, uint response,
                       const QVariantMap& results);
    bool takeShortcuts(const QVariant& list);
    QVariant shortcutResults() const;
    QString senderPath(const QDBusMessage& message) const;

    QString address_;
    QString connectionName_;
    QStringList calls_;
    QStringList registeredIds_;
    QList<Shortcut> shortcuts_;
    QStringList bound_;
    QString session_;
    QStringList closed_;
};
