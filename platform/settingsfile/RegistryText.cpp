#include "platform/settingsfile/RegistryText.h"

#include <QHash>

#include <algorithm>

namespace
{

const QString fileHeader = QStringLiteral("Windows Registry Editor Version 5.00");

// Key paths and value names as the registry compares them: without regard to case.
QString folded(const QString& name)
{
    return name.toCaseFolded();
}

bool sameName(const QString& a, const QString& b)
{
    return folded(a) == folded(b);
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

// Reads the quoted string that starts at text[pos] and leaves pos after its closing quote.
// \\ \" \n \r and \0 are escapes; a backslash before anything else stands for itself.
std::optional<QString> readQuoted(QStringView text, qsizetype& pos)
{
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
            result += u'\\';
            result += escaped;
        }
    }
    return std::nullopt;
}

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
    const QStringView type = data.sliced(3, colon - 3);
    if (!type.isEmpty() && !(type.startsWith(u'(') && type.endsWith(u')') &&
                             isHexNumber(type.mid(1, type.size() - 2), 8)))
        return false;
    const QStringView bytes = data.sliced(colon + 1).trimmed();
    if (bytes.isEmpty())
        return true;
    for (QStringView byte : bytes.split(u','))
        if (!isHexNumber(byte.trimmed(), 2))
            return false;
    return true;
}

std::optional<RegistryData> parseData(QStringView data)
{
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        std::optional<QString> text = readQuoted(data, pos);
        if (!text || !data.sliced(pos).trimmed().isEmpty())
            return std::nullopt;
        return RegistryData(*text);
    }
    if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        const QStringView digits = data.sliced(6).trimmed();
        if (!isHexNumber(digits, 8))
            return std::nullopt;
        return RegistryData(quint32(digits.toUInt(nullptr, 16)));
    }
    if (data == u"-" || isHexData(data))
        return RegistryData(RegistryRawData{data.toString()});
    return std::nullopt;
}

// A line that starts like a value: "name" or @, then '=' and the data, trimmed. A name without
// the rest still names the value the line was meant to give.
struct ValueLine {
    std::optional<QString> name;
    std::optional<QString> data;
};

ValueLine splitValueLine(QStringView line)
{
    ValueLine value;
    qsizetype pos = 0;
    if (line.startsWith(u'@')) {
        value.name = QString();
        pos = 1;
    } else {
        value.name = readQuoted(line, pos);
        if (!value.name)
            return value;
    }
    const QStringView rest = line.sliced(pos).trimmed();
    if (rest.startsWith(u'='))
        value.data = rest.sliced(1).trimmed().toString();
    return value;
}

// The key of that path, never one of the unnamed; const or not.
template <typename Keys> auto keyNamed(Keys& keys, const QString& path) -> decltype(&keys.first())
{
    for (auto& key : keys)
        if (!key.path.isEmpty() && sameName(key.path, path))
            return &key;
    return nullptr;
}

template <typename Key>
auto valueNamed(Key& key, const QString& name)
    -> decltype(std::get_if<RegistryValue>(&key.entries.first()))
{
    for (auto& entry : key.entries)
        if (auto* value = std::get_if<RegistryValue>(&entry); value && sameName(value->name, name))
            return value;
    return nullptr;
}

void setValue(RegistryKey& key, const QString& name, const RegistryData& data)
{
    if (RegistryValue* value = valueNamed(key, name))
        value->data = data;
    else
        key.entries.append(RegistryValue{name, data});
}

// Builds the document from the lines after the header, one entry at a time. Keys and values
// are found by name in hash tables, so that a file full of them reads in linear time.
class DocumentReader
{
public:
    explicit DocumentReader(const RegistryLines& file) : lines_(file.lines)
    {
        document_.encoding = file.encoding;
    }

    RegistryDocument read()
    {
        for (qsizetype next = 1; next < lines_.size();) {
            const RegistryLine& line = lines_[next];
            if (line.readable && line.text.isEmpty()) {
                ++next;
                continue;
            }
            ValueLine value = splitValueLine(line.text);
            const qsizetype end = value.data && value.data->startsWith(u"hex", Qt::CaseInsensitive)
                                      ? joinContinuations(*value.data, next + 1)
                                      : next + 1;
            if (end < 0 || lines_[end - 1].unfinished) {
                document_.unfinishedEnd = bytesOf(next, lines_.size());
                break;
            }
            if (line.text.startsWith(u'['))
                readKeyLine(line);
            else if (line.text.startsWith(u';'))
                keep(bytesOf(next, end));
            else
                readValue(value, next, end);
            next = end;
        }
        dropHiddenValues();
        return document_;
    }

private:
    // Appends the continuation lines of hex data, each ending its predecessor's trailing
    // backslash, to data. Gives the line after the last one, or -1 when the file ends first.
    qsizetype joinContinuations(QString& data, qsizetype next) const
    {
        while (data.endsWith(u'\\')) {
            data.chop(1);
            if (next >= lines_.size())
                return -1;
            data += lines_[next++].text;
        }
        data = data.trimmed(); // space before a '\' continued by a blank line
        return next;
    }

    QByteArray bytesOf(qsizetype first, qsizetype end) const
    {
        const char* from = lines_[first].bytes.data();
        const RegistryLine& last = lines_[end - 1];
        return QByteArray(from, last.bytes.data() + last.bytes.size() - from);
    }

    void readKeyLine(const RegistryLine& line)
    {
        const QString& text = line.text;
        const bool closed = line.readable && text.size() >= 2 && text.endsWith(u']');
        const QString path = closed ? text.sliced(1, text.size() - 2).trimmed() : QString();
        if (!path.isEmpty()) {
            const QString name = folded(path);
            if (const auto key = keyIndex_.constFind(name); key != keyIndex_.cend()) {
                section_ = *key;
            } else {
                keyIndex_.insert(name, document_.keys.size());
                addSection(path);
            }
            return;
        }
        // What follows belongs to a key that cannot be named: kept, and no value of ours.
        addSection(QString());
        keep(line.bytes.toByteArray());
    }

    void readValue(const ValueLine& value, qsizetype first, qsizetype end)
    {
        if (section_ < 0 || document_.keys[section_].path.isEmpty()) {
            keep(bytesOf(first, end));
            return;
        }
        QList<RegistryEntry>& entries = document_.keys[section_].entries;
        QHash<QString, qsizetype>& values = sections_[section_].values;
        bool readable = true;
        for (qsizetype i = first; i < end; ++i)
            readable = readable && lines_[i].readable;
        const std::optional<RegistryData> data =
            readable && value.data ? parseData(*value.data) : std::nullopt;
        if (data) { // a value given again keeps the place of the first
            const QString name = folded(*value.name);
            if (const auto at = values.constFind(name); at != values.cend()) {
                std::get<RegistryValue>(entries[*at]).data = *data;
            } else {
                values.insert(name, entries.size());
                entries.append(RegistryValue{*value.name, *data});
            }
            return;
        }
        keep(bytesOf(first, end));
        // A damaged line for a value given before hides it: the value reads as missing.
        if (const auto at = value.name ? values.find(folded(*value.name)) : values.end();
            at != values.end()) {
            sections_[section_].hidden.append(*at);
            values.erase(at);
        }
    }

    void keep(QByteArray bytes)
    {
        if (section_ < 0) // between the header and the first key
            addSection(QString());
        document_.keys[section_].entries.append(RegistryKeptLine{std::move(bytes)});
    }

    void addSection(const QString& path)
    {
        section_ = document_.keys.size();
        document_.keys.append(RegistryKey{path, {}});
        sections_.append(Section{});
    }

    void dropHiddenValues()
    {
        for (qsizetype i = 0; i < sections_.size(); ++i) {
            QList<qsizetype>& hidden = sections_[i].hidden;
            if (hidden.isEmpty())
                continue;
            std::sort(hidden.begin(), hidden.end());
            QList<RegistryEntry> entries;
            const QList<RegistryEntry>& all = document_.keys[i].entries;
            for (qsizetype at = 0, next = 0; at < all.size(); ++at) {
                if (next < hidden.size() && hidden[next] == at)
                    ++next;
                else
                    entries.append(all[at]);
            }
            document_.keys[i].entries = entries;
        }
    }

    // What the reader knows of a key beside its entries.
    struct Section {
        QHash<QString, qsizetype> values; // folded name → index of the value's entry
        QList<qsizetype> hidden;          // entries of values a damaged line hid
    };

    const QList<RegistryLine>& lines_;
    RegistryDocument document_;
    QList<Section> sections_;            // alongside document_.keys
    QHash<QString, qsizetype> keyIndex_; // folded path → index in document_.keys
    qsizetype section_ = -1; // the key the lines belong to, as an index into document_.keys
};

QString valueText(const RegistryValue& value)
{
    QString text = value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
    text += u'=';
    if (const auto* number = std::get_if<quint32>(&value.data))
        text += QStringLiteral("dword:%1").arg(*number, 8, 16, QChar(u'0'));
    else if (const auto* string = std::get_if<QString>(&value.data))
        text += quoted(*string);
    else
        text += std::get<RegistryRawData>(value.data).text;
    return text;
}

} // namespace

const RegistryData* RegistryDocument::find(const QString& keyPath, const QString& valueName) const
{
    const RegistryKey* key = keyNamed(keys, keyPath);
    const RegistryValue* value = key ? valueNamed(*key, valueName) : nullptr;
    return value ? &value->data : nullptr;
}

void RegistryDocument::set(const QString& keyPath, const QString& valueName,
                           const RegistryData& data)
{
    RegistryKey* key = keyNamed(keys, keyPath);
    if (!key) {
        keys.append(RegistryKey{keyPath, {}});
        key = &keys.last();
    }
    setValue(*key, valueName, data);
}

std::optional<RegistryDocument> parseRegistryText(QByteArrayView bytes)
{
    const RegistryLines file = splitRegistryLines(bytes);
    const RegistryLine& header = file.lines.first();
    if (!header.readable || header.text != fileHeader)
        return std::nullopt;
    return DocumentReader(file).read();
}

QByteArray serializeRegistryText(const RegistryDocument& document)
{
    RegistryTextWriter text(document.encoding);
    text.writeLine(fileHeader);
    text.writeLine(QString());
    for (const RegistryKey& key : document.keys) {
        if (!key.path.isEmpty())
            text.writeLine(u'[' + key.path + u']');
        for (const RegistryEntry& entry : key.entries) {
            if (const auto* value = std::get_if<RegistryValue>(&entry))
                text.writeLine(valueText(*value));
            else
                text.writeBytes(std::get<RegistryKeptLine>(entry).bytes, true);
        }
        text.writeLine(QString());
    }
    text.writeBytes(document.unfinishedEnd, false);
    return text.bytes();
}
