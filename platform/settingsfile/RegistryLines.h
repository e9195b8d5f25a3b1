#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The lines of a settings file as bytes in the file's own encoding, and the way back. The
// encoding is that of the file's byte order mark: UTF-16LE after FF FE, else UTF-8. Lines end at
// the line feed (the byte 0A in UTF-8, the unit 000A in UTF-16) and each is decoded on its own,
// so that a line in another encoding (a Latin-1 byte in a UTF-8 file) leaves the others
// readable and can be written back exactly as it was.

enum class RegistryEncoding { Utf8, Utf8WithMark, Utf16LE };

struct RegistryLine {
    QByteArrayView bytes;    // without the line feed that ends it; a carriage return stays
    QString text;            // decoded and trimmed, bytes it cannot decode as U+FFFD
    bool readable = false;   // the text is what the bytes say: valid in the encoding, no NUL
    bool unfinished = false; // a UTF-16 file's last line, cut in half a character
};

struct RegistryLines {
    RegistryEncoding encoding = RegistryEncoding::Utf8;
    QList<RegistryLine> lines; // views into the bytes split; the last one is what follows the
                               // last line feed, empty when the file ends with one
};

RegistryLines splitRegistryLines(QByteArrayView bytes);

// Builds the bytes of a file in an encoding, with LF line ends.
class RegistryTextWriter
{
public:
    explicit RegistryTextWriter(RegistryEncoding encoding);

    void writeLine(const QString& text);
    // Bytes already in the file's encoding: a line kept as read, with a line end when asked.
    void writeBytes(QByteArrayView bytes, bool endLine);

    const QByteArray& bytes() const { return bytes_; }

private:
    RegistryEncoding encoding_;
    QByteArray bytes_;
};
