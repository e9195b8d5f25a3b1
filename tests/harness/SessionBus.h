#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own: dbus-daemon on a socket in a temporary directory,
// with no service activation, so nothing of the user's desktop answers on it. Test services
// (a stand-in portal, notification server, login manager) and the program under test connect
// to it through environment(). Ended by its process id.
class SessionBus
{
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool start(QString* error = nullptr); // waits until clients can connect
    void stop();
    bool isRunning() const { return daemon_.state() == QProcess::Running; }
    qint64 pid() const { return daemon_.processId(); }

    QString address() const { return address_; } // "unix:path=…,guid=…"

    // The environment of a client of this bus.
    QProcessEnvironment
    environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // Points this process at the bus; call before the first QDBusConnection::sessionBus().
    void applyToProcessEnvironment() const;

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
};
