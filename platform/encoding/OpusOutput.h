#pragma once

#include "platform/encoding/EncodedOutput.h"

// Ogg Opus through libopusenc at the source's rate (it resamples to 48 kHz itself).
std::unique_ptr<EncodedOutput> openOpusOutput(int fd, const EncodeSettings& settings,
                                              const SourceShape& source, QString* error);
