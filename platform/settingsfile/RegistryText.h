#pragma once

#include "platform/settingsfile/RegistryLines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The registry's text export format ("Windows Registry Editor Version 5.00"): keys in square
// brackets, each followed by its values, one "name"=data line each. This is where the
// recorder keeps its settings on a desktop without a registry, so a person can read and edit
// them and a registry export can be dropped in.

// A value of a type the recorder does not use (hex:, hex(7):, a deletion marker "-"), kept
// exactly as written after the '=' so that rewriting the file does not lose it.
struct RegistryRawData {
    QString text;
    bool operator==(const RegistryRawData&) const = default;
};

// REG_DWORD, REG_SZ, or any other type.
using RegistryData = std::variant<quint32, QString, RegistryRawData>;

struct RegistryValue {
    QString name; // empty for the key's default value, written as @
    RegistryData data;
    bool operator==(const RegistryValue&) const = default;
};

// A line of the file the reader leaves as it is: a comment, or a line it cannot read (not
// valid in the file's encoding, neither a key, a value nor a comment, a value that does not
// parse, any line under a key line it cannot read). Its bytes are the file's, in the file's
// encoding, without the line feed that ends it; hex data continued over several lines is one
// kept line.
struct RegistryKeptLine {
    QByteArray bytes;
    bool operator==(const RegistryKeptLine&) const = default;
};

using RegistryEntry = std::variant<RegistryValue, RegistryKeptLine>;

struct RegistryKey {
    // The full path with the hive, e.g. HKEY_CURRENT_USER\software\Ardentix\Sonvelle. Empty
    // for lines that belong to no key the reader could read: those between the header and the
    // first key, and a key line it cannot read with the lines under it (the first kept line).
    QString path;
    QList<RegistryEntry> entries; // in file order
    bool operator==(const RegistryKey&) const = default;
};

// The keys of one file, in file order, with the runs of kept lines that belong to none. Key
// paths and value names compare without regard to case, as the registry does.
struct RegistryDocument {
    RegistryEncoding encoding = RegistryEncoding::Utf8; // the file's, written back in it
    QList<RegistryKey> keys;
    // The file's last line when no line may follow it: hex data continued past the end of the
    // file, or a UTF-16 line cut in half a character. Written back last, as it was.
    QByteArray unfinishedEnd;

    const RegistryData* find(const QString& keyPath, const QString& valueName) const;
    // Replaces the value (keeping its place) or appends it, creating the key when missing.
    void set(const QString& keyPath, const QString& valueName, const RegistryData& data);

    bool operator==(const RegistryDocument&) const = default;
};

// Reads the text of a file. Gives nothing when the bytes are not a file of this format at
// all: the first line is not the header. Accepts UTF-8 (with or without a byte order mark)
// and UTF-16LE with its mark, as regedit writes it; LF or CRLF line ends (see
// platform/RegistryLines.h). Every other line it cannot read is kept as it is (see
// RegistryKeptLine); such a line naming a value ("name" or @ at its start) hides the value of
// that name given before it under the same key, so that a value whose line is damaged reads
// as missing rather than as an older value.
std::optional<RegistryDocument> parseRegistryText(QByteArrayView bytes);

// The text of a file holding the document, in its encoding with LF line ends. Kept lines go
// back byte for byte where they were among the values.
QByteArray serializeRegistryText(const RegistryDocument& document);
