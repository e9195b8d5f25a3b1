// Placeholder until the device lands; replaced by the real implementation.
#include "platform/MediaPlayer.h"

// Defined empty; no method here creates a session.
class MediaDeviceSession {};

TMediaPlayer::TMediaPlayer(QObject* parent) : QObject(parent) {}
TMediaPlayer::~TMediaPlayer() = default;
// Never open: Open throws EMCIDeviceError saying there is no sound device, every other command
// throws "not open", and Close alone never throws.
bool TMediaPlayer::isOpen() const { return false; }
void TMediaPlayer::Open() { throw EMCIDeviceError("no sound device"); }
void TMediaPlayer::StartRecording() { throw EMCIDeviceError("not open"); }
void TMediaPlayer::Stop() { throw EMCIDeviceError("not open"); }
void TMediaPlayer::Pause() { throw EMCIDeviceError("not open"); }
void TMediaPlayer::Resume() { throw EMCIDeviceError("not open"); }
void TMediaPlayer::Save() { throw EMCIDeviceError("not open"); }
void TMediaPlayer::Close() {}
void TMediaPlayer::Play() { throw EMCIDeviceError("not open"); }
