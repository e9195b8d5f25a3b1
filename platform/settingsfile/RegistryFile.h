#pragma once

#include "platform/settingsfile/RegistryError.h"
#include "platform/settingsfile/RegistryText.h"

#include <QString>

#include <optional>

// A file in the registry's text export format standing in for the registry: read whole, and
// rewritten whole for every stored value.

// Opens the file for reading and writing, as a registry key is opened with full access. Gives
// nothing when the file is missing, cannot be read, may not be written (the file or its folder,
// which must take the new copy of the file), is larger than any settings file, or is not in the
// format.
std::optional<RegistryDocument> openRegistryFile(const QString& fileName);

// Stores one value and keeps every other key, value and kept line of the file. The new text
// goes into a new file that replaces the old one in one step, so a failure leaves the old file
// as it was. Creates the file's folders when missing. A file that is not in the format counts
// as empty, but is not lost: unless empty, it is first copied, whole, to the file's name with
// ".bak" appended (replacing an older copy), and when that fails nothing is written.
// Throws ERegistryException when the system refuses: no permission, a read-only file, a full
// disk, a file where a folder should be.
void writeRegistryValue(const QString& fileName, const QString& keyPath, const QString& valueName,
                        const RegistryData& data);
