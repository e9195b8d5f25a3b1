#include "ui/volume/OutputVolume.h"

#include "ui/volume/VolumeLevel.h"
#include "ui/volume/VolumeLink.h"

#include <QProgressBar>
#include <QSlider>

namespace OutputVolume
{

namespace
{

// The slider's own link to the output, made at its first use and gone with the slider.
VolumeLink& linkOf(QSlider* slider)
{
    auto* link = slider->findChild<VolumeLink*>(QString(), Qt::FindDirectChildrenOnly);
    return link ? *link : *new VolumeLink(slider);
}

} // namespace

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
    linkOf(slider).read(
        [slider](quint32 word) { slider->setValue(sliderLevelOfVolumeWord(word)); });
}

void followPlayVolume(QSlider* slider)
{
    VolumeLink& link = linkOf(slider);
    link.follow([slider, &link](quint32 word) {
        // What the server reports meanwhile is older than the level on its way.
        if (link.busy() || slider->isSliderDown())
            return;
        link.setShowingOutput(true);
        slider->setValue(sliderLevelOfVolumeWord(word));
        link.setShowingOutput(false);
    });
}

bool volumeBusy(QSlider* slider)
{
    return linkOf(slider).busy();
}

void TBWavOutChange(QSlider* slider, QProgressBar* bar)
{
    // sliderPosition(), not value(): during a user action the new position is already set
    // while the value still follows.
    const int level = slider->sliderPosition();
    VolumeLink& link = linkOf(slider);
    if (!link.showingOutput()) // a level the output has already is not written back
        link.write(volumeWordOfSliderLevel(level));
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
