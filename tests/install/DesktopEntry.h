#pragma once

#include <QString>

// The value of `key` in a group of a desktop entry file ([Desktop Entry] unless told); empty
// when the file, the group or the key is missing. Localised keys ("Name[zh_CN]") are keys of
// their own.
QString desktopEntryValue(const QString& path, const QString& key,
                          const QString& group = QStringLiteral("Desktop Entry"));
