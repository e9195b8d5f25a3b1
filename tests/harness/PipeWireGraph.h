#pragma once

#include "tests/harness/SessionBus.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// PipeWire's graph for a test's own sound server: a private session bus, then `pipewire` and
// its session manager `wireplumber` (with no hardware monitors, so nothing of the machine's
// sound cards takes part), in a runtime folder and home of the test's. PipeWire's PulseAudio
// interface, pipewire-pulse, runs on top of it (see PulseServer). Never touches a user's
// graph; each process is ended by its id, and goes with the test when the test is killed.
class PipeWireGraph
{
public:
    PipeWireGraph(QString runtimeDir, QString homeDir);
    ~PipeWireGraph();
    PipeWireGraph(const PipeWireGraph&) = delete;
    PipeWireGraph& operator=(const PipeWireGraph&) = delete;

    bool start(QString* error); // waits until the graph takes clients
    void stop();
    // The environment of a daemon of this graph (pipewire-pulse).
    QProcessEnvironment environment() const;

private:
    bool writeConfiguration() const;
    bool launch(QProcess& process, const QString& program, QString* error);

    QString runtimeDir_;
    QString homeDir_;
    SessionBus bus_;
    QProcess pipewire_;
    QProcess wireplumber_;
};
