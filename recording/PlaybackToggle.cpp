/*
 * Flips the indicator's transparency to track the play state: becoming transparent closes the
 * device, becoming visible opens and plays currentFile on an auto-selected device type.
 */
#include "recording/PlaybackToggle.h"
#include "platform/ImagePanel.h"
#include "platform/MediaPlayer.h"

void togglePlayback(TsuiImagePanel& indicator, TMediaPlayer& device, const QString& currentFile)
{
    indicator.setTransparent(!indicator.transparent());
    if (indicator.transparent()) {
        device.Close();
        return;
    }
    try {
        device.setFileName(currentFile);
        device.setDeviceType(TMPDeviceTypes::dtAutoSelect);
        device.Open();
        device.Play();
    } catch (const std::exception&) {
        // A throw from any step flips the indicator back, so it stays hidden.
        indicator.setTransparent(!indicator.transparent());
    }
}
