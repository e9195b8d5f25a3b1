#pragma once

#include "platform/encoding/EncodedOutput.h"

// Ogg Vorbis through libvorbis and libogg at the encoder's quality (tenths). For a recording
// (lowDelay) every write ends with a page holding all the encoder has let go of (the capture
// writes every 50 ms), instead of a page only when one is full: a killed recording loses
// little more than the encoder's own look-ahead.
std::unique_ptr<EncodedOutput> openVorbisOutput(int fd, const EncodeSettings& settings,
                                                const SourceShape& source, QString* error);
