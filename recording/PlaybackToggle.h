#pragma once

#include <QString>

class TMediaPlayer;
class TsuiImagePanel;

// The Play button: the first press plays the current file and shows the indicator, the next
// closes the device and hides it. A file that cannot be played leaves the indicator hidden.
void togglePlayback(TsuiImagePanel& indicator, TMediaPlayer& device, const QString& currentFile);
