#pragma once

#include "platform/recordings/RecordingEntry.h"

#include <QHash>
#include <QSet>

// Lists the recordings of a folder: regular files whose name starts with the base name and
// ends in one of the recording formats' extensions, plus the names asked for by name (files
// renamed here keep their place in the list). A file's length is read again only when its
// size or time of change differs from the last scan's, so following a growing file or a
// folder of a thousand files stays cheap. Not thread-safe: one scanner per thread.
class RecordingScan
{
public:
    RecordingEntries scan(const QString& folder, const QString& baseName,
                          const QSet<QString>& alsoNamed);

    // The length of one file as the list shows it: nothing when it cannot be read.
    static std::optional<qint64> readMilliseconds(const QString& path);

private:
    QHash<QString, RecordingEntry> known_; // by path, from the last scan
};
