#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class SessionBus;
class XServer;

// The desktop services of KDE Plasma as Debian ships them, on a test's private bus and
// display, with a private home: kglobalaccel5 (which grabs the keys on the X server), the KDE
// back end of the desktop portal, then xdg-desktop-portal itself (which decides at its start
// which portals it offers), as on a Plasma session (XDG_CURRENT_DESKTOP=KDE); and dunst as the
// notification server. Each is waited for until its name is on the bus, and ended by its
// process id.
class KdePortalStack
{
public:
    KdePortalStack(const SessionBus& bus, const XServer& x);
    ~KdePortalStack();
    KdePortalStack(const KdePortalStack&) = delete;
    KdePortalStack& operator=(const KdePortalStack&) = delete;

    bool start(QString* error = nullptr);
    bool startNotificationServer(QString* error = nullptr);
    void stop();

    // The environment of a program of this desktop (bus, display, XDG_CURRENT_DESKTOP).
    QProcessEnvironment environment(QProcessEnvironment base) const;
    // kglobalaccel's stored keys ($XDG_CONFIG_HOME/kglobalshortcutsrc).
    QString storedShortcuts() const;
    // What each service wrote to its standard error, for a failure's message.
    QString logs() const;

private:
    bool startService(const QString& program, const QString& name, QString* error);

    QString busAddress_;
    QProcessEnvironment env_;
    QTemporaryDir home_;
    std::vector<std::unique_ptr<QProcess>> services_;
};
