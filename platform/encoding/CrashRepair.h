#pragma once

#include <QString>

// What a recording killed mid-way leaves open in its file, closed without changing a byte of
// the sound: a FLAC's length in STREAMINFO (written as unknown until the encoder finishes), an
// Ogg stream's end-of-stream mark on its last whole page. A file that needs nothing, or that
// is not what it should be, is left as it is.
enum class RepairOutcome { NothingToDo, Repaired, Unrepairable };

[[nodiscard]] RepairOutcome repairRecording(const QString& fileName);
