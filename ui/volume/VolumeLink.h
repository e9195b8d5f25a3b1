#pragma once

#include "platform/base/PostThread.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// Reads and writes the output volume on a thread of its own, so that a stuck or slow sound
// server never holds up the window. A slider dragged across its range hands over each level
// at once; only the latest level not yet written is written.
class VolumeLink : public QObject
{
    Q_OBJECT
public:
    explicit VolumeLink(QObject* parent = nullptr);
    // Ending lets the reads and writes handed over end first.

    void write(quint32 word);
    // Reads the volume word; when that succeeds, apply runs with it on this object's thread.
    void read(std::function<void(quint32 word)> apply);
    // True while a read or write handed over has not been carried out.
    bool busy() const { return outstanding_ > 0; }
    // From now on, apply runs on this object's thread with the output's volume word whenever
    // it changes, here or elsewhere (another mixer).
    void follow(std::function<void(quint32 word)> apply);
    // While set, the slider shows a level the output has already: nothing is written.
    void setShowingOutput(bool showing) { showingOutput_ = showing; }
    bool showingOutput() const { return showingOutput_; }

private:
    std::mutex mutex_;
    std::optional<quint32> pending_; // the latest word not yet written
    std::atomic<int> outstanding_ = 0;
    bool showingOutput_ = false;
    PostThread thread_{"sonvelle-volume"}; // last: it ends before what its work uses
};
