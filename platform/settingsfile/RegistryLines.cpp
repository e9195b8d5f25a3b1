#include "platform/settingsfile/RegistryLines.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace
{

const QByteArray utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray utf16Mark = QByteArrayLiteral("\xFF\xFE");

QStringConverter::Encoding converterFor(RegistryEncoding encoding)
{
    return encoding == RegistryEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                 : QStringConverter::Utf8;
}

// A U+FEFF at the start of a line is a character like any other: only the file's first bytes
// are a byte order mark.
constexpr auto converterFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

RegistryLine decodeLine(QByteArrayView bytes, RegistryEncoding encoding)
{
    RegistryLine line;
    line.bytes = bytes;
    line.unfinished = encoding == RegistryEncoding::Utf16LE && bytes.size() % 2 != 0;
    QStringDecoder decoder(converterFor(encoding), converterFlags);
    const QString text = decoder(line.unfinished ? bytes.chopped(1) : bytes);
    // The UTF-16 decoder passes unpaired surrogates through; they could not be written back.
    line.readable = !line.unfinished && !decoder.hasError() && !text.contains(QChar(0)) &&
                    QStringView(text).isValidUtf16();
    line.text = text.trimmed();
    return line;
}

// Where the line feed at or after from is, or the size of bytes when there is none.
qsizetype lineFeedAt(QByteArrayView bytes, qsizetype from, RegistryEncoding encoding)
{
    if (encoding != RegistryEncoding::Utf16LE) {
        const qsizetype at = bytes.indexOf('\n', from);
        return at < 0 ? bytes.size() : at;
    }
    for (qsizetype at = from; at + 1 < bytes.size(); at += 2)
        if (bytes[at] == '\n' && bytes[at + 1] == '\0')
            return at;
    return bytes.size();
}

} // namespace

RegistryLines splitRegistryLines(QByteArrayView bytes)
{
    RegistryLines file;
    if (bytes.startsWith(utf16Mark)) {
        file.encoding = RegistryEncoding::Utf16LE;
        bytes = bytes.sliced(utf16Mark.size());
    } else if (bytes.startsWith(utf8Mark)) {
        file.encoding = RegistryEncoding::Utf8WithMark;
        bytes = bytes.sliced(utf8Mark.size());
    }
    const qsizetype lineFeedSize = file.encoding == RegistryEncoding::Utf16LE ? 2 : 1;
    for (qsizetype start = 0;;) {
        const qsizetype end = lineFeedAt(bytes, start, file.encoding);
        file.lines.append(decodeLine(bytes.sliced(start, end - start), file.encoding));
        if (end == bytes.size())
            return file;
        start = end + lineFeedSize;
    }
}

RegistryTextWriter::RegistryTextWriter(RegistryEncoding encoding) : encoding_(encoding)
{
    if (encoding == RegistryEncoding::Utf16LE)
        bytes_ = utf16Mark;
    else if (encoding == RegistryEncoding::Utf8WithMark)
        bytes_ = utf8Mark;
}

void RegistryTextWriter::writeLine(const QString& text)
{
    QStringEncoder encoder(converterFor(encoding_), converterFlags);
    bytes_ += encoder(text + u'\n');
}

void RegistryTextWriter::writeBytes(QByteArrayView bytes, bool endLine)
{
    bytes_ += bytes;
    if (endLine)
        writeLine(QString());
}
