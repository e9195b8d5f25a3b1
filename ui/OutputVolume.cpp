#include "ui/OutputVolume.h"

#include "platform/WaveOutVolume.h"
#include "ui/VolumeLevel.h"

#include <QProgressBar>
#include <QSlider>

namespace OutputVolume
{

void setUpVolumeControls(QSlider* slider, QProgressBar* bar)
{
    slider->setRange(0, maximumLevel);
    slider->setPageStep(pageStep);
    slider->setTracking(true);
    bar->setRange(0, maximumLevel);
    bar->setValue(slider->value());
}

void GetCurrentPlayVolume(QSlider* slider)
{
    quint32 word = 0;
    if (!waveOutGetVolume(word))
        return;
    slider->setValue(sliderLevelOfVolumeWord(word));
}

void TBWavOutChange(QSlider* slider, QProgressBar* bar)
{
    // sliderPosition(), not value(): during a user action the new position is already set
    // while the value still follows.
    const int level = slider->sliderPosition();
    waveOutSetVolume(volumeWordOfSliderLevel(level));
    bar->setValue(level);
}

void onEverySliderChange(QSlider* slider, QObject* context, std::function<void()> handler)
{
    // A user action that moves the slider is followed by valueChanged; only an action that
    // leaves the position where it was needs reporting on its own. Letting go of the handle
    // ends a click or drag on it and is reported as well.
    QObject::connect(slider, &QAbstractSlider::valueChanged, context,
                     [handler](int) { handler(); });
    QObject::connect(slider, &QAbstractSlider::actionTriggered, context, [slider, handler](int) {
        if (slider->sliderPosition() == slider->value())
            handler();
    });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, context, handler);
}

} // namespace OutputVolume
