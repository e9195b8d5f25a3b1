#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT (logging out, a closed terminal, Ctrl+C) become a Qt signal on
// the window thread. The handler only writes the signal's number into a socket pair; the
// program then ends the usual way, so every destructor runs and a recording is completed.
// One object at a time; it puts the previous handlers back when it goes.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPending();

    int sockets_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};
