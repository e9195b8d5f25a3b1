#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One recording in the folder as the list shows it.
struct RecordingEntry {
    QString path; // absolute
    QString name;
    QDateTime modified;
    qint64 size = 0;
    QString format;
    std::optional<qint64> milliseconds; // none when the headers could not be read

    bool operator==(const RecordingEntry&) const = default;
};

using RecordingEntries = QList<RecordingEntry>;
