#pragma once

#include <QObject>

#include <functional>

class QProgressBar;
class QSlider;

// The output volume slider (range 0..255, page step 25) and the bar that mirrors it.
namespace OutputVolume
{

inline constexpr int maximumLevel = 255;
inline constexpr int pageStep = 25;

// Gives the slider and the bar the volume range, the slider its page step, and the bar the
// slider's level.
void setUpVolumeControls(QSlider* slider, QProgressBar* bar);

// Moves the slider to the output's current level once it has been read (off the window
// thread). Moving it runs the change handler, which writes the level back to both channels.
// When the volume cannot be read the slider stays where it is and nothing is written.
void GetCurrentPlayVolume(QSlider* slider);

// From now on moves the slider to the output's level whenever its volume is changed
// elsewhere (the desktop's sound settings, another mixer), without writing it back; not while
// the user holds the handle or a level of the slider's is on its way to the output.
void followPlayVolume(QSlider* slider);

// Shows the slider's level on the bar and hands it over to be written to both channels of the
// output (off the window thread).
void TBWavOutChange(QSlider* slider, QProgressBar* bar);

// True while a volume read or write of this slider's has not been carried out.
bool volumeBusy(QSlider* slider);

// Calls handler on every change report of the slider: every user action on it (key, wheel,
// page click, drag step) including one that leaves the position where it was, the release
// of the handle after a click or drag on it, and every change of its value made by the
// program. Each report calls the handler exactly once.
void onEverySliderChange(QSlider* slider, QObject* context, std::function<void()> handler);

} // namespace OutputVolume
