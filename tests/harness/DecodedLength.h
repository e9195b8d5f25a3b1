#pragma once

#include <QString>

// How long a sound file plays as a decoder (libsndfile) gives it: every frame read to the end,
// in milliseconds; -1 when libsndfile cannot open it.
double decodedMilliseconds(const QString& path);
