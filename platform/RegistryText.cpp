/*
 * Converts between the bytes of a registry text export and a RegistryDocument. Parsing decodes the
 * whole input to one string, checks the header, then walks lines through LineReader: a bracketed
 * line sets the current key, and a value line is parsed by parseValueLine and stored through
 * RegistryDocument::set. parseValueLine may pull hex continuation lines from the same reader. Any
 * bad line rejects the whole file. Serializing writes keys back in list order, re-escaping strings
 * with quoted, the inverse of readQuoted.
 */
#include "platform/RegistryText.h"

#include <QStringDecoder>
#include <QStringList>

namespace
{

const QString fileHeader = QStringLiteral("Windows Registry Editor Version 5.00");

bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

bool isHexNumber(QStringView text, qsizetype maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    for (QChar c : text)
        if (!isHexDigit(c))
            return false;
    return true;
}

std::optional<QString> decodeText(QByteArrayView bytes)
{
    auto encoding = QStringConverter::Utf8;
    // UTF-16LE needs its FF FE mark and an even byte count; anything else is read as UTF-8, with a
    // UTF-8 mark stripped first.
    if (bytes.startsWith("\xFF\xFE")) {
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        encoding = QStringConverter::Utf16LE;
        bytes = bytes.sliced(2);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    // The UTF-16 decoder passes unpaired surrogates through; they could not be written back.
    if (decoder.hasError() || text.contains(QChar(0)) || !QStringView(text).isValidUtf16())
        return std::nullopt;
    return text;
}

// Reads the quoted string that starts at text[pos] and leaves pos after its closing quote.
// \\ \" \n \r and \0 are escapes; a backslash before anything else stands for itself.
std::optional<QString> readQuoted(QStringView text, qsizetype& pos)
{
    // pos must index an opening quote and ends one past the closing one, e.g. "a\"b" from pos 0
    // gives a"b with pos 6.
    if (pos >= text.size() || text[pos] != u'"')
        return std::nullopt;
    QString result;
    for (++pos; pos < text.size();) {
        const QChar c = text[pos++];
        if (c == u'"')
            return result;
        if (c != u'\\') {
            result += c;
            continue;
        }
        // A trailing lone backslash leaves the string unclosed, so it fails like a missing quote.
        if (pos >= text.size())
            return std::nullopt;
        const QChar escaped = text[pos++];
        switch (escaped.unicode()) {
        case u'\\':
        case u'"':
            result += escaped;
            break;
        case u'n':
            result += u'\n';
            break;
        case u'r':
            result += u'\r';
            break;
        case u'0':
            result += QChar(0);
            break;
        default:
            // The value keeps both characters; quoted later doubles that backslash, which reads
            // back to the same value.
            result += u'\\';
            result += escaped;
        }
    }
    return std::nullopt;
}

// Escapes exactly what readQuoted decodes, so readQuoted(quoted(s)) gives s back for any s.
QString quoted(const QString& text)
{
    QString result = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            result += QStringLiteral("\\\\");
            break;
        case u'"':
            result += QStringLiteral("\\\"");
            break;
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        case 0:
            result += QStringLiteral("\\0");
            break;
        default:
            result += c;
        }
    }
    return result + u'"';
}

// hex:01,02 or hex(7):41,00 — the type in brackets, then bytes as pairs of hex digits.
bool isHexData(QStringView data)
{
    if (!data.startsWith(u"hex", Qt::CaseInsensitive))
        return false;
    const qsizetype colon = data.indexOf(u':');
    if (colon < 0)
        return false;
    // The text between "hex" and the first colon is empty or a bracketed number of up to eight hex
    // digits, e.g. (7); hexa: and hex(): are refused.
    const QStringView type = data.sliced(3, colon - 3);
    if (!type.isEmpty() && !(type.startsWith(u'(') && type.endsWith(u')') &&
                             isHexNumber(type.mid(1, type.size() - 2), 8)))
        return false;
    const QStringView bytes = data.sliced(colon + 1).trimmed();
    // hex: with nothing after the colon is an empty value and is accepted.
    if (bytes.isEmpty())
        return true;
    // Each piece is one or two hex digits; a trailing comma leaves an empty piece and is refused.
    for (QStringView byte : bytes.split(u','))
        if (!isHexNumber(byte.trimmed(), 2))
            return false;
    return true;
}

std::optional<RegistryData> parseData(QStringView data)
{
    // Anything but whitespace after the closing quote rejects the line.
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        std::optional<QString> text = readQuoted(data, pos);
        if (!text || !data.sliced(pos).trimmed().isEmpty())
            return std::nullopt;
        return RegistryData(*text);
    }
    if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        // Up to eight digits keeps the value within quint32, e.g. dword:0000002a gives 42.
        const QStringView digits = data.sliced(6).trimmed();
        if (!isHexNumber(digits, 8))
            return std::nullopt;
        return RegistryData(quint32(digits.toUInt(nullptr, 16)));
    }
    // Kept as raw text exactly as given, so serializing writes it back unchanged.
    if (data == u"-" || isHexData(data))
        return RegistryData(RegistryRawData{data.toString()});
    return std::nullopt;
}

// Reads the logical lines of a file: physical lines, with hex data continued over several
// lines by a trailing backslash joined into one.
class LineReader
{
public:
    // Splitting on LF alone leaves a CR on CRLF lines; physicalLine removes it.
    explicit LineReader(const QString& text) : lines_(text.split(u'\n')) {}

    bool atEnd() const { return next_ >= lines_.size(); }

    QString physicalLine()
    {
        QString line = lines_[next_++];
        if (line.endsWith(u'\r'))
            line.chop(1);
        return line.trimmed();
    }

    // Appends the continuation lines of hex data to line; false when the file ends first.
    bool joinContinuations(QString& line)
    {
        // Lines join with no separator, e.g. "hex:01,\" then "  02" gives "hex:01,02", since the
        // next line arrives trimmed.
        while (line.endsWith(u'\\')) {
            line.chop(1);
            if (atEnd())
                return false;
            line += physicalLine();
        }
        return true;
    }

private:
    QStringList lines_;
    qsizetype next_ = 0;
};

// One "name"=data or @=data line, with continuations already joined.
bool parseValueLine(QString line, LineReader& reader, RegistryValue& value)
{
    qsizetype pos = 0;
    if (line.startsWith(u'@')) {
        value.name.clear();
        pos = 1;
    } else {
        std::optional<QString> name = readQuoted(line, pos);
        if (!name)
            return false;
        value.name = *name;
    }
    const QStringView rest = QStringView(line).sliced(pos).trimmed();
    if (!rest.startsWith(u'='))
        return false;
    QString data = rest.sliced(1).trimmed().toString();
    // Only hex data reads continuation lines.
    if (data.startsWith(u"hex", Qt::CaseInsensitive)) {
        if (!reader.joinContinuations(data))
            return false;
        data = data.trimmed(); // space before a '\' continued by a blank line
    }
    std::optional<RegistryData> parsed = parseData(data);
    if (!parsed)
        return false;
    value.data = *parsed;
    return true;
}

// Matches paths without case or appends an empty key at the end, so a key named twice keeps its
// first place and spelling.
RegistryKey& keyAt(RegistryDocument& document, const QString& path)
{
    for (RegistryKey& key : document.keys)
        if (sameName(key.path, path))
            return key;
    document.keys.append(RegistryKey{path, {}});
    return document.keys.last();
}

} // namespace

// Returns the first matching value of any key whose path matches; the pointer may not survive a
// change to the document.
const RegistryData* RegistryDocument::find(const QString& keyPath, const QString& valueName) const
{
    for (const RegistryKey& key : keys) {
        if (!sameName(key.path, keyPath))
            continue;
        for (const RegistryValue& value : key.values)
            if (sameName(value.name, valueName))
                return &value.data;
    }
    return nullptr;
}

void RegistryDocument::set(const QString& keyPath, const QString& valueName,
                           const RegistryData& data)
{
    RegistryKey& key = keyAt(*this, keyPath);
    for (RegistryValue& value : key.values) {
        if (sameName(value.name, valueName)) {
            value.data = data;
            return;
        }
    }
    key.values.append(RegistryValue{valueName, data});
}

std::optional<RegistryDocument> parseRegistryText(QByteArrayView bytes)
{
    const std::optional<QString> text = decodeText(bytes);
    if (!text)
        return std::nullopt;
    LineReader reader(*text);
    // The first line must equal the header after trimming; a blank or comment line before it is
    // refused.
    if (reader.atEnd() || reader.physicalLine() != fileHeader)
        return std::nullopt;

    RegistryDocument document;
    std::optional<QString> keyPath; // the key the value lines belong to
    while (!reader.atEnd()) {
        const QString line = reader.physicalLine();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            // A key line must end with ]; "[" alone, [] and [ ] are refused.
            if (line.size() < 2 || !line.endsWith(u']'))
                return std::nullopt;
            keyPath = line.sliced(1, line.size() - 2).trimmed();
            if (keyPath->isEmpty())
                return std::nullopt;
            // Recorded even without values, so an empty key survives serialization.
            keyAt(document, *keyPath);
            continue;
        }
        RegistryValue value;
        // A value line before any key line rejects the file.
        if (!keyPath || !parseValueLine(line, reader, value))
            return std::nullopt;
        // A repeated name keeps its first position and takes the later data.
        document.set(*keyPath, value.name, value.data);
    }
    return document;
}

QByteArray serializeRegistryText(const RegistryDocument& document)
{
    QString text = fileHeader + QStringLiteral("\n\n");
    for (const RegistryKey& key : document.keys) {
        text += u'[' + key.path + QStringLiteral("]\n");
        for (const RegistryValue& value : key.values) {
            text += value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
            text += u'=';
            // Eight lower-case hex digits, e.g. 42 as dword:0000002a.
            if (const auto* number = std::get_if<quint32>(&value.data))
                text += QStringLiteral("dword:%1").arg(*number, 8, 16, QChar(u'0'));
            else if (const auto* string = std::get_if<QString>(&value.data))
                text += quoted(*string);
            else
                text += std::get<RegistryRawData>(value.data).text;
            text += u'\n';
        }
        text += u'\n';
    }
    // UTF-8 without a byte order mark, whatever encoding the input had.
    return text.toUtf8();
}
