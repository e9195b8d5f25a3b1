#pragma once

#include "platform/sound/PulseConnection.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

struct pa_context;

// A connection to the sound server kept up for as long as this object lives, for a client
// that follows the server (its inputs, its output's volume). When the server goes away or
// does not answer, it connects again, each time a little later, up to every MaxRetryDelay,
// so that a server that comes back is found within a few seconds. The object lives on a
// thread with an event loop (the window's) and never waits there for the server; the
// callbacks run on the connection's own loop thread, the loop's lock held.
class LastingPulseConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds FirstRetryDelay{250};
    static constexpr std::chrono::milliseconds MaxRetryDelay{2000};

    // connected: the server answers, with the context; returned is true when it had gone
    // away or did not answer before. broken: the server went away.
    using Connected = std::function<void(pa_context* context, bool returned)>;
    LastingPulseConnection(Connected connected, std::function<void()> broken,
                           QObject* parent = nullptr);
    ~LastingPulseConnection() override; // no callback runs after this

    void start(); // connects, once

private:
    void connectToServer();
    void lost(bool wasConnected); // on the object's thread: tries again later

    Connected connected_;
    std::function<void()> broken_;
    std::unique_ptr<PulseConnection> connection_;
    QTimer retry_;
    std::chrono::milliseconds retryDelay_ = FirstRetryDelay;
    bool away_ = false; // the server went away or never answered: its return is news
};
