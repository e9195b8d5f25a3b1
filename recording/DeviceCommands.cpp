/*
 * Runs each command on thread_ while a single-shot timer on this object's thread races it. A
 * shared Race, guarded by its mutex, lets whichever side comes first report, and the other side
 * stands down.
 */
#include "recording/DeviceCommands.h"

#include <QTimer>

#include <memory>
#include <mutex>

DeviceCommands::DeviceCommands(QObject* parent) : QObject(parent) {}

void DeviceCommands::run(std::chrono::milliseconds timeLimit, std::function<void()> work,
                         std::function<void(bool inTime)> finished)
{
    // Whichever comes first, the end of the work or the time limit, decides how it is reported.
    struct Race {
        std::mutex mutex;
        bool ended = false;
        bool late = false;
    };
    auto race = std::make_shared<Race>();
    // The timer is bound to this, so it does not fire after the object is gone.
    QTimer::singleShot(timeLimit, this, [race, finished] {
        {
            std::lock_guard lock(race->mutex);
            if (race->ended)
                return;
            race->late = true;
        }
        finished(false);
    });
    thread_.post([this, race, work = std::move(work), finished] {
        work();
        bool late = false;
        {
            std::lock_guard lock(race->mutex);
            race->ended = true;
            late = race->late;
        }
        // The timer has already reported false, so finished is not called again; only the recovery
        // runs.
        if (late) {
            if (recovery_)
                recovery_();
            return;
        }
        // Queued, so finished(true) runs on this object's thread.
        QMetaObject::invokeMethod(
            this, [finished] { finished(true); }, Qt::QueuedConnection);
    });
}
