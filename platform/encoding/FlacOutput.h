#pragma once

#include "platform/encoding/EncodedOutput.h"

// FLAC through libFLAC's stream encoder: each frame goes to the file as one write as soon as
// it is encoded; finish writes STREAMINFO's length and checksum. 8 and 16-bit sources keep
// their depth, anything else is written in 24 bits. For a recording (lowDelay) a frame holds
// at most a tenth of a second.
std::unique_ptr<EncodedOutput> openFlacOutput(int fd, const EncodeSettings& settings,
                                              const SourceShape& source, QString* error);
