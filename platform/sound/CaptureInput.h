#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Where a recording's sound comes from: one capture stream of the sound server, or several
// mixed into one. Sound waits until the reader takes it. failed and dropout may be emitted
// from libpulse's thread, so connect them queued.
class CaptureInput : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Connects and waits until sound runs, for a bounded time; returns why it cannot.
    virtual QString start() = 0;
    virtual QByteArray readAll() = 0; // takes what has arrived
    // Takes what has arrived into `into`, whose storage may then take what arrives next: a
    // reader that passes the same buffers back and forth allocates nothing while it records.
    virtual void readInto(QByteArray& into) { into = readAll(); }
    // Takes what has arrived and whatever is held back to be mixed, at the end.
    virtual QByteArray readRest() { return readAll(); }
    // A corked input takes nothing; what was captured before still arrives.
    virtual void setCorked(bool corked) = 0;

signals:
    void failed(const QString& reason);
    // The server dropped sound because it was not taken in time (an overflow).
    void dropout();
};
