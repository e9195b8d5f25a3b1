#pragma once

#include <QString>

// At start: closes what a recording killed mid-way left open in the compressed files of the
// numbering's base ("Sonvelle3.flac" beside "Sonvelle.wav"; see repairRecording), without
// changing a byte of their sound. Files of other names are not looked at. Returns how many
// were repaired.
int repairLeftRecordings(const QString& base);
