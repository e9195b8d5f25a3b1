// The volume slider dragged across its whole range, in process: a slider wired like the main
// window's, writing to the sound server the environment names. Prints how long each step kept
// the window thread busy ("step-ms" and one figure per step, in order), then "volume-ok 1" when
// the server's volume ended at the last step's level, "volume-ok 0" otherwise.
#include "platform/sound/WaveOutVolume.h"
#include "ui/volume/OutputVolume.h"
#include "ui/volume/VolumeLevel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QSlider>
#include <QThread>

#include <cstdio>

namespace
{

// A drag reports a new position about every 5 ms; in between the window runs its events.
constexpr int StepMs = 5;

void runEventsFor(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QSlider slider(Qt::Horizontal);
    QProgressBar bar;
    OutputVolume::setUpVolumeControls(&slider, &bar);
    OutputVolume::onEverySliderChange(&slider, &slider,
                                      [&] { OutputVolume::TBWavOutChange(&slider, &bar); });

    // Up the whole range and down again: the server starts at full volume, so ending at 0
    // shows the writes arrived.
    QList<int> levels;
    for (int level = 1; level <= OutputVolume::maximumLevel; ++level)
        levels.append(level);
    for (int level = OutputVolume::maximumLevel - 1; level >= 0; --level)
        levels.append(level);

    std::printf("step-ms");
    slider.setSliderDown(true);
    for (int level : levels) {
        QElapsedTimer clock;
        clock.start();
        slider.setSliderPosition(level);
        std::printf(" %.4f", double(clock.nsecsElapsed()) / 1e6);
        runEventsFor(StepMs);
    }
    slider.setSliderDown(false);
    std::printf("\n");

    const QDeadlineTimer deadline(10000);
    while (OutputVolume::volumeBusy(&slider) && !deadline.hasExpired())
        runEventsFor(10);
    quint32 word = 0;
    const bool ended = waveOutGetVolume(word) && word == volumeWordOfSliderLevel(levels.last());
    std::printf("volume-ok %d\n", ended ? 1 : 0);
    return 0;
}
