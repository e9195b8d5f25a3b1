#pragma once

#include "recording/QualityPreset.h"
#include "recording/RecordFormat.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class RecordingDevice;

// The numbering base and counter as a command found them; the counter goes back to the
// session only when the command moved it (a Save-as meanwhile resets it).
struct Numbering {
    QString base;
    int counter;
    int counterAtStart;
    bool moved() const { return counter != counterAtStart; }
};

// A recording whose file was full went on in the next one.
struct Rollover {
    QString completedFile;
    QString nextFile; // empty when the recording could not go on
    QString error;    // why it could not
};

// Creates the next free numbered file holding an empty-sound header of the given format.
// candidate is the last name tried; throws EFileError.
void createNextFile(const QString& base, int& counter, quint16 channels, quint16 bitsPerSample,
                    quint32 sampleRate, QString& candidate);

// Creates the next free numbered file of a recording in format: a WAV holding the quality's
// empty-sound header, or an empty file with the format's extension for its encoder.
void createNextFile(const QString& base, int& counter, const QualityPreset& quality,
                    const RecordFormat& format, QString& candidate);

// Device thread: when the recording's file is full, goes on in the next free numbered file.
[[nodiscard]] std::optional<Rollover> rollOver(RecordingDevice& device, Numbering& numbering);

// Takes away a file that holds no sound (a header Record wrote for an attempt that failed, or
// a recording stopped before any sound came); true when it did.
bool removeIfHeaderOnly(const QString& fileName);
