#pragma once

#include <QString>

// Moves of recorded files on the disk that never overwrite. Each returns an error message for
// the user (Simplified Chinese), empty on success. Blocking: run them off the window thread.

// The name a file would be renamed to: newStem plus the file's own extension (a stem that
// already ends in that extension keeps it once). Refused, with the reason in *error: an empty
// name, one with "/" or a NUL, "." and "..".
[[nodiscard]] QString renamedPath(const QString& path, const QString& newStem, QString* error);

// Renames from to to, atomically refusing when anything stands at to (renameat2 with
// RENAME_NOREPLACE, or a hard link and an unlink where the file system lacks it).
[[nodiscard]] QString moveWithoutReplacing(const QString& from, const QString& to);

// A file moved to the desktop's trash (the freedesktop trash, through QFile::moveToTrash).
struct TrashedFile {
    QString original;
    QString inTrash;
};
[[nodiscard]] QString moveToTrash(const QString& path, TrashedFile* trashed);
// Puts a trashed file back where it was, unless something stands there now, and removes its
// entry (the .trashinfo file) from the trash.
[[nodiscard]] QString restoreFromTrash(const TrashedFile& trashed);
