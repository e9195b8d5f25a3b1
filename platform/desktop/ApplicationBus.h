#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>

// The program on the session bus as desktops expect an application there: the well-known
// name is its application id ("com.ardentix.Sonvelle"), the object the id as a path
// ("/com/ardentix/Sonvelle"), the interface org.freedesktop.Application.
QString applicationObjectPath(const QString& appId);

// The running program's end: takes the name when no other instance holds it and hands each
// action another program activates to the window (queued, so the caller has its answer
// first). Whatever the bus does, the window runs on; without the name it just hears nothing.
class ApplicationService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // actions: the names ActivateAction accepts.
    ApplicationService(QString appId, QStringList actions, QObject* parent = nullptr);
    // Registers the object, then asks for the name, waiting `limit` at most for the answer.
    // Taken by another instance (one started at the same moment), the object goes again.
    enum class Claim { Owned, TakenByAnother, NoAnswer };
    [[nodiscard]] Claim claim(std::chrono::milliseconds limit);

public slots: // org.freedesktop.Application
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& name, const QVariantList& parameter,
                        const QVariantMap& platformData);

signals:
    void actionActivated(const QString& name);
    // The same, with the action's parameter (the options of a timed command).
    void actionActivatedWith(const QString& name, const QVariantList& parameter);
    void activated(); // the desktop wants the window shown

private:
    QString appId_;
    QStringList actions_;
};

// The other end: activates `action` on the running instance over a connection of its own
// (no application object needed), waiting `limit` at most for its answer.
enum class ActionDelivery { Delivered, NoInstance, Failed };
struct ActionSent {
    ActionDelivery delivery;
    QString error; // Failed: why
};
[[nodiscard]] ActionSent activateRemoteAction(const QString& appId, const QString& action,
                                              std::chrono::milliseconds limit,
                                              const QVariantList& parameter = {});
// The same for the desktop's Activate: the running instance shows its window.
[[nodiscard]] ActionSent activateRemoteInstance(const QString& appId,
                                                std::chrono::milliseconds limit);
