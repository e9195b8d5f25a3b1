#pragma once

#include <QString>

#include <functional>

// The numbered name Record writes to: the base's folder and name without its extension,
// then the counter, then the recording format's extension ("talk.wav", 3 -> "talk3.wav", or
// "talk3.flac").
QString numberedOutputName(const QString& base, int counter,
                           const QString& extension = QStringLiteral(".wav"));

// Whether anything stands at path: a file, a directory, a device or a symbolic link, a
// dangling one included (the link itself is looked at, never followed).
[[nodiscard]] bool pathTaken(const QString& path);

// Raises counter by one at least once, and on until no file of the numbered name exists in
// any of the recording formats (a number is never used twice across formats); returns that
// name with extension. existsAt answers whether a path is taken.
QString nextFreeOutputName(const QString& base, int& counter,
                           const std::function<bool(const QString&)>& existsAt,
                           const QString& extension = QStringLiteral(".wav"));

// Creates the next free numbered file: create (createwav, say) is called with the first name
// pathTaken calls free, and again with the next one for as long as it throws EFileTaken (the
// name was taken meanwhile). Returns the name created; any other error of create goes on to
// the caller, with counter standing at the name that failed.
QString createNextFreeOutput(const QString& base, int& counter,
                             const std::function<void(const QString&)>& create,
                             const QString& extension = QStringLiteral(".wav"));
