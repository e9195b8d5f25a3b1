#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class SessionBus;

// A stand-in desktop service (see standin/StandInMain.cpp) run on a private bus, and what it
// reported so far.
class StandIn
{
public:
    StandIn() = default;
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // kind: "portal-inhibit", "logind", "notifications" or "filemanager". Waits until it serves.
    bool start(const QString& kind, const SessionBus& bus, QString* error = nullptr);
    void stop();

    // The lines it reported after "ready"; those starting with prefix when given.
    QStringList lines(const QString& prefix = {});
    // Waits until it has reported at least count lines starting with prefix.
    bool waitForLines(const QString& prefix, int count = 1, int timeoutMs = 10000);
    // The inhibitors it holds as last reported (0 before any).
    int active();
    bool waitForActive(int count, int timeoutMs = 10000);
    void command(const QString& line);

private:
    QProcess process_;
    QStringList lines_;
    QByteArray partial_;
};
