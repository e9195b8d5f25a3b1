#pragma once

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

struct RegistryKey {
    QString path; // full path with the hive, e.g. HKEY_CURRENT_USER\software\Ardentix\Sonvelle
    QList<RegistryValue> values;
    bool operator==(const RegistryKey&) const = default;
};

// The keys of one file, in file order. Key paths and value names compare without regard to
// case, as the registry does.
struct RegistryDocument {
    QList<RegistryKey> keys;

    const RegistryData* find(const QString& keyPath, const QString& valueName) const;
    // Replaces the value (keeping its place) or appends it, creating the key when missing.
    void set(const QString& keyPath, const QString& valueName, const RegistryData& data);

    bool operator==(const RegistryDocument&) const = default;
};

// Reads the text of a file. Gives nothing when the bytes are not a file of this format: wrong
// or missing header, a line that is neither a key, a value, a comment nor blank, an unclosed
// quote, bad hex, invalid UTF-8 or UTF-16, or NUL bytes. Accepts UTF-8 (with or without a byte
// order mark) and UTF-16LE with its mark, as regedit writes it; LF or CRLF line ends.
std::optional<RegistryDocument> parseRegistryText(QByteArrayView bytes);

// The text of a file holding the document, UTF-8 with LF line ends.
QByteArray serializeRegistryText(const RegistryDocument& document);
