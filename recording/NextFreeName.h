#pragma once

#include <QString>

#include <functional>

// The numbered name Record writes to: the base's folder and name without its extension,
// then the counter, then ".wav" ("talk.wav", 3 -> "talk3.wav").
QString numberedOutputName(const QString& base, int counter);

// Raises counter by one at least once, and on until no file of the numbered name exists;
// returns that name. existsAt answers whether a path is taken.
QString nextFreeOutputName(const QString& base, int& counter,
                           const std::function<bool(const QString&)>& existsAt);

// Whether anything at all stands at path: a file, a folder, or a link, even a dangling one.
bool pathTaken(const QString& path);
