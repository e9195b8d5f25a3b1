#pragma once

#include "platform/sound/PulseConnection.h"

#include <QList>
#include <QMetaType>
#include <QObject>

#include <memory>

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
// receivers on the window thread get them queued.
class PulseSourceList : public QObject
{
    Q_OBJECT
public:
    explicit PulseSourceList(QObject* parent = nullptr);
    ~PulseSourceList() override;

    void start(); // connects, then reports the inputs and every change of them

signals:
    // Also with none when the server went away (a server that comes back again is found by
    // the next start of the program).
    void inputsChanged(const QList<SoundInput>& inputs);

private:
    void connected();
    void refresh();
    static void onSource(pa_context* context, const pa_source_info* info, int eol, void* self);

    std::unique_ptr<PulseConnection> connection_;
    // On the loop's thread only:
    QList<SoundInput> gathering_;
    QList<SoundInput> listed_; // as last reported
    bool refreshing_ = false;
    bool changedMeanwhile_ = false;
};
