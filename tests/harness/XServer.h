#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryFile>

// A private X display for a test: Xvfb on a display number it picks for itself, ended by
// process id when the test is done.
class XServer
{
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts the server and waits until it accepts clients. False with a reason on failure.
    bool start(QString* error = nullptr);
    void stop();

    QString display() const { return display_; } // ":N"
    // The environment of a client of this display (DISPLAY set, XAUTHORITY cleared).
    QProcessEnvironment
    environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

private:
    QProcess server_;
    QTemporaryFile displayFile_;
    QString display_;
};

// Runs a command on a display and returns its standard output, trimmed; empty on failure.
QString runOn(const QProcessEnvironment& env, const QString& program, const QStringList& args,
              int timeoutMs = 10000);
