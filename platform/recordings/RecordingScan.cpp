/*
 * Builds the list of recordings in a folder. recordingFormatOf() picks a format by extension, and
 * readMilliseconds() opens a file and asks that format's reader for its length. scan() filters the
 * folder's files and reuses lengths from known_, the previous scan's entries by path, when a
 * file's size and time of change are unchanged.
 */
#include "platform/recordings/RecordingScan.h"
#include "platform/recordings/RecordingFormats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const RecordingFormat* recordingFormatOf(const QString& fileName)
{
    // suffix() is the text after the last dot, so "take.WAV" gives "wav", while "take" gives an
    // empty suffix that matches no format.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const RecordingFormat& format : RecordingFormats)
        if (suffix == QLatin1String(format.extension))
            return &format;
    return nullptr;
}

std::optional<qint64> RecordingScan::readMilliseconds(const QString& path)
{
    const RecordingFormat* format = recordingFormatOf(path);
    QFile file(path);
    if (!format || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto length = format->length(file);
    if (!length)
        return std::nullopt;
    return length->milliseconds();
}

RecordingEntries RecordingScan::scan(const QString& folder, const QString& baseName,
                                     const QSet<QString>& alsoNamed)
{
    QHash<QString, RecordingEntry> now;
    RecordingEntries entries;
    const QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& info : files) {
        const QString name = info.fileName();
        const RecordingFormat* format = recordingFormatOf(name);
        // Symbolic links are left out even when their name matches. A name in alsoNamed must be an
        // absolute path, as alsoList() stores it.
        if (!format || info.isSymLink() ||
            !(name.startsWith(baseName) || alsoNamed.contains(info.absoluteFilePath())))
            continue;
        RecordingEntry entry{
            info.absoluteFilePath(),           name,        info.lastModified(), info.size(),
            QString::fromLatin1(format->name), std::nullopt};
        const auto before = known_.constFind(entry.path);
        if (before != known_.cend() && before->size == entry.size &&
            before->modified == entry.modified)
            entry.milliseconds = before->milliseconds;
        else
            entry.milliseconds = readMilliseconds(entry.path);
        now.insert(entry.path, entry);
        entries.append(entry);
    }
    // Replacing the cache with this scan's entries drops files that are gone, so the cache never
    // holds more than the folder does.
    known_ = std::move(now);
    return entries;
}
