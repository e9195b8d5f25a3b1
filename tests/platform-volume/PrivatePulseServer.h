#pragma once

#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A PulseAudio server of the test's own, in a temporary directory, with one stereo null sink
// "out" as its default output. While it runs, PULSE_SERVER points this process (and the
// programs it starts) at it.
class PrivatePulseServer
{
public:
    PrivatePulseServer() = default;
    ~PrivatePulseServer();

    bool start(); // waits until clients can connect
    void stop();

    QString address() const; // "unix:/…/native"
    qint64 pid() const { return server_.processId(); }

    // Runs pactl against this server; its output, or nothing when it failed.
    std::optional<QString> pactl(const QStringList& arguments) const;
    // The sink's raw per-channel volumes as the server reports them; empty when unreadable.
    QList<quint32> sinkVolume(const QString& sink = QStringLiteral("out")) const;
    bool setSinkVolume(const QList<quint32>& volumes, const QString& sink = QStringLiteral("out"));

private:
    QTemporaryDir dir_;
    QProcess server_;
};
