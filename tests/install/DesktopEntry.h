#pragma once

#include <QString>

// The value of `key` in the [Desktop Entry] group of a desktop entry file; empty when the
// file or the key is missing. Localised keys ("Name[zh_CN]") are keys of their own.
QString desktopEntryValue(const QString& path, const QString& key);
