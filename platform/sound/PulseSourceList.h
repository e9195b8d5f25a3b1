#pragma once

#include "platform/sound/LastingPulseConnection.h"

#include <QList>
#include <QMetaType>
#include <QObject>

struct pa_context;
struct pa_source_info;

// An input device of the sound server: its name for the server and its description for people.
struct SoundInput {
    QString name;
    QString description;
    bool operator==(const SoundInput&) const = default;
};
Q_DECLARE_METATYPE(SoundInput)

// The sound server's input devices (not the monitors of its outputs), followed as they come
// and go. It talks to the server on a connection of its own whose loop runs on its own
// thread, and never waits for the server: its signals come from that thread, so the
// receivers on the window thread get them queued. A server that went away is looked for
// again until it is back (see LastingPulseConnection).
class PulseSourceList : public QObject
{
    Q_OBJECT
public:
    explicit PulseSourceList(QObject* parent = nullptr);
    ~PulseSourceList() override;

    void start(); // connects, then reports the inputs and every change of them

signals:
    // Also with none when the server went away.
    void inputsChanged(const QList<SoundInput>& inputs);
    // The server answers again after it went away or did not answer at first.
    void serverReturned();

private:
    void connected(pa_context* context, bool returned);
    void refresh();
    static void onSource(pa_context* context, const pa_source_info* info, int eol, void* self);

    // On the loop's thread only:
    pa_context* context_ = nullptr;
    QList<SoundInput> gathering_;
    QList<SoundInput> listed_; // as last reported
    bool refreshing_ = false;
    bool changedMeanwhile_ = false;
    LastingPulseConnection connection_; // last: no callback runs once it is gone
};
