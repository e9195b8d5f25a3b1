/*
 * Tests the reader and writer for registry export text that holds the settings.
 * serializeRegistryText writes a RegistryDocument in the export format, parseRegistryText reads
 * bytes back into one or gives nothing when they are not an export, and find and set look up and
 * change values. Reading accepts UTF-8, UTF-8 with a mark, UTF-16LE with a mark, CRLF endings, and
 * key and name case that differs from what is stored. A line that cannot be read is kept and
 * written back unchanged rather than failing the file. The check that recurs throughout is that
 * parsing the serialized text gives an equal document, also for truncated and randomly damaged
 * input.
 */
#include "platform/settingsfile/RegistryText.h"

#include <QRandomGenerator>
#include <QTest>

namespace
{

// The key most tests store under; its lowercase "software" differs in case from the keys in the
// sample exports, which look-ups must still match.
const QString ourKey = QStringLiteral("HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle");

QByteArray exportText(const QByteArray& body)
{
    // Prefixes the header line and the blank line an export starts with; parseRegistryText refuses
    // text whose first line is not this header.
    return "Windows Registry Editor Version 5.00\n\n" + body;
}

std::optional<RegistryData> lookUp(const RegistryDocument& document, const QString& key,
                                   const QString& name)
{
    // find gives a pointer into the document or null; the value is copied out so tests can compare
    // a missing value against std::nullopt.
    const RegistryData* data = document.find(key, name);
    return data ? std::optional(*data) : std::nullopt;
}

// The text in UTF-16LE with its byte order mark, as regedit writes it.
QByteArray utf16(const QString& text)
{
    // size counts UTF-16 code units, so size * 2 is the byte count, and a surrogate pair takes
    // four bytes.
    return "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// A file whose key K holds the value Before, then the line given, then the value After.
QByteArray aroundLine(const QByteArray& line)
{
    // The given line sits between two values that read on their own: Before as dword 1 and After
    // as the string "x", both under key K.
    return exportText("[K]\n\"Before\"=dword:00000001\n" + line + "\n\"After\"=\"x\"\n");
}

} // namespace

class TestRegistryText : public QObject
{
    Q_OBJECT
private slots:
    void writesTheExportFormat();
    void stringsRoundTrip_data();
    void stringsRoundTrip();
    void readsRegeditExports_data();
    void readsRegeditExports();
    void keepsValuesOfOtherTypes();
    void setReplacesInPlaceIgnoringCase();
    void rejectsWhatIsNotAnExport_data();
    void rejectsWhatIsNotAnExport();
    void keepsLinesItCannotRead_data();
    void keepsLinesItCannotRead();
    void keepsAnUnfinishedEndLast_data();
    void keepsAnUnfinishedEndLast();
    void survivesTruncationAndDamage();
};

void TestRegistryText::writesTheExportFormat()
{
    RegistryDocument document;
    // Values are written in the order they were set, and dwords as eight lowercase hex digits: 2
    // becomes 00000002, and 0xFFFFFFFF becomes ffffffff.
    document.set(ourKey, QStringLiteral("Quality"), quint32(2));
    // Inside quotes, each backslash and each double quote gets a backslash in front, which is why
    // the expected line shows doubled backslashes and \" around hi.
    document.set(ourKey, QStringLiteral("FilePath"), QStringLiteral("C:\\Rec\\say \"hi\".wav"));
    document.set(ourKey, QStringLiteral("SkinStyle"), quint32(0xFFFFFFFF));
    // A blank line closes the key's section.
    QCOMPARE(serializeRegistryText(document),
             QByteArray("Windows Registry Editor Version 5.00\n"
                        "\n"
                        "[HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle]\n"
                        "\"Quality\"=dword:00000002\n"
                        "\"FilePath\"=\"C:\\\\Rec\\\\say \\\"hi\\\".wav\"\n"
                        "\"SkinStyle\"=dword:ffffffff\n"
                        "\n"));
}

void TestRegistryText::stringsRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("/home/ann/rec.wav");
    QTest::newRow("spaces") << QStringLiteral("/home/ann/My Recordings/a b .wav");
    QTest::newRow("chinese") << QStringLiteral("/home/用户/录音 文件/会议记录.mp3");
    QTest::newRow("quotes") << QStringLiteral("/tmp/\"quoted\" \"\"/x\".wav");
    QTest::newRow("backslashes") << QStringLiteral("C:\\Tools\\\\share\\x.wav");
    QTest::newRow("trailing backslash") << QStringLiteral("C:\\");
    // A backslash right before a quote and another at the very end check that escapes are undone
    // in the same order they were made.
    QTest::newRow("backslash before quote") << QStringLiteral("a\\\"b\\");
    QTest::newRow("escape-like text") << QStringLiteral("\\n\\r\\0\\q");
    // The line breaks must survive inside one quoted value, although the format is line-based.
    QTest::newRow("line breaks") << QStringLiteral("/tmp/two\nlines\r.wav");
    QTest::newRow("brackets and equals") << QStringLiteral("[x]=\"y\";z");
    // Used as a value name too, the empty string names the key's default value, the one read from
    // @ in keepsValuesOfOtherTypes.
    QTest::newRow("empty") << QString();
}

void TestRegistryText::stringsRoundTrip()
{
    QFETCH(QString, value);
    RegistryDocument document;
    document.set(ourKey, QStringLiteral("FilePath"), value);
    document.set(ourKey, value, quint32(7)); // as a value name too

    const std::optional<RegistryDocument> read = parseRegistryText(serializeRegistryText(document));
    QVERIFY(read);
    // Equality covers every key, name and value, so it also checks the value name that went
    // through the same escaping.
    QCOMPARE(*read, document);
    // get_if gives null if the value came back as a dword or as raw data instead of a string, and
    // QVERIFY then fails.
    const QString* stored = std::get_if<QString>(read->find(ourKey, QStringLiteral("FilePath")));
    QVERIFY(stored);
    QCOMPARE(*stored, value);
}

void TestRegistryText::readsRegeditExports_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Covers a leading comment line, CRLF endings, a key path whose case differs from ourKey,
    // blanks around the name, the equals sign and the value, an uppercase DWORD with fewer than
    // eight digits, and an escaped non-ASCII string.
    const QByteArray body = "; exported by hand\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Ardentix\\Sonvelle]\r\n"
                            "\"SkinStyle\"=dword:00000004\r\n"
                            "  \"Quality\" = DWORD:2  \r\n"
                            "\"FilePath\"=\"D:\\\\录音\\\\a.wav\"\r\n"
                            "\r\n";
    const QByteArray utf8 = "Windows Registry Editor Version 5.00\r\n\r\n" + body;
    QTest::newRow("utf-8, crlf") << utf8;
    // The same text behind the UTF-8 byte order mark.
    QTest::newRow("utf-8 with mark") << "\xEF\xBB\xBF" + utf8;
    const QString text = QString::fromUtf8(utf8);
    // The same text as UTF-16 code units behind the little-endian mark; it must read exactly like
    // the UTF-8 rows.
    QTest::newRow("utf-16le with mark, as regedit writes")
        << "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

void TestRegistryText::readsRegeditExports()
{
    QFETCH(QByteArray, bytes);
    const std::optional<RegistryDocument> read = parseRegistryText(bytes);
    QVERIFY(read);
    QCOMPARE(read->keys.size(), 2); // the lines before the first key, kept, and the key
    // Key paths and value names are found whatever their case, as in the registry.
    QCOMPARE(lookUp(*read, ourKey, QStringLiteral("skinstyle")), RegistryData(quint32(4)));
    // The source line is '  "Quality" = DWORD:2  ', so the surrounding blanks and a short
    // uppercase dword still read as 2.
    QCOMPARE(lookUp(*read, ourKey, QStringLiteral("Quality")), RegistryData(quint32(2)));
    QCOMPARE(lookUp(*read, ourKey, QStringLiteral("FilePath")),
             RegistryData(QStringLiteral("D:\\录音\\a.wav")));
    QVERIFY(!read->find(ourKey, QStringLiteral("Missing")));
}

void TestRegistryText::keepsValuesOfOtherTypes()
{
    // @ names the default value, hex and hex(7) values are kept as raw text, and a line ending in
    // a backslash continues on the next one.
    const QByteArray text = exportText("[HKEY_CURRENT_USER\\Software\\Other]\n"
                                       "@=\"default value\"\n"
                                       "\"Binary\"=hex:01,02,0a,\\\n"
                                       "  ff,00\n"
                                       "\"Multi\"=hex(7):41,00,00,00\n"
                                       "\"Tail\"=hex:03,04 \\\n" // continued on a blank line
                                       "\n"
                                       "\"Gone\"=-\n"
                                       "\n"
                                       "[HKEY_CURRENT_USER\\Software\\Empty]\n"
                                       "\n");
    const std::optional<RegistryDocument> read = parseRegistryText(text);
    QVERIFY(read);
    const QString other = QStringLiteral("HKEY_CURRENT_USER\\Software\\Other");
    QCOMPARE(lookUp(*read, other, QString()), RegistryData(QStringLiteral("default value")));
    // Raw data keeps its text without the continuation: the backslash, the line break and the
    // leading blanks are dropped, which joins "0a," and "ff,00" into one list.
    QCOMPARE(lookUp(*read, other, QStringLiteral("Binary")),
             RegistryData(RegistryRawData{QStringLiteral("hex:01,02,0a,ff,00")}));
    QCOMPARE(lookUp(*read, other, QStringLiteral("Multi")),
             RegistryData(RegistryRawData{QStringLiteral("hex(7):41,00,00,00")}));
    // Tail's continuation meets a blank line, and the blank before its backslash is dropped,
    // leaving hex:03,04.
    QCOMPARE(lookUp(*read, other, QStringLiteral("Tail")),
             RegistryData(RegistryRawData{QStringLiteral("hex:03,04")}));
    // Two keys, Other and Empty: with nothing between the header and the first key there is no
    // leading block, unlike the comment line in readsRegeditExports.
    QCOMPARE(read->keys.size(), 2);

    // Raw values write back and reread to the same document, so types the settings never use are
    // not lost on save.
    const std::optional<RegistryDocument> again = parseRegistryText(serializeRegistryText(*read));
    QVERIFY(again);
    QCOMPARE(*again, *read);
}

void TestRegistryText::setReplacesInPlaceIgnoringCase()
{
    std::optional<RegistryDocument> document =
        parseRegistryText(exportText("[HKEY_CURRENT_USER\\Software\\Ardentix\\Sonvelle]\n"
                                     "\"SkinStyle\"=dword:00000001\n"
                                     "\"quality\"=dword:00000001\n"
                                     "\"FilePath\"=\"x\"\n"));
    QVERIFY(document);
    // set matches the existing "quality" regardless of case and replaces its value in place,
    // keeping that name and its second position instead of appending a new "Quality".
    document->set(ourKey, QStringLiteral("Quality"), quint32(3));
    QCOMPARE(document->keys.size(), 1);
    const QList<RegistryEntry>& values = document->keys.first().entries;
    // Still three entries, so no duplicate was added.
    QCOMPARE(values.size(), 3);
    QCOMPARE(values[1], RegistryEntry(RegistryValue{QStringLiteral("quality"), quint32(3)}));
}

void TestRegistryText::rejectsWhatIsNotAnExport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("hello, this is not a settings file\n");
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x01\x00\x00\x00\xff\xfe",
                                          12);
    // Seven bytes, with the header cut off after a few characters; a half character at the end of
    // a file whose header is whole is accepted in keepsAnUnfinishedEndLast.
    QTest::newRow("odd utf-16") << QByteArray("\xFF\xFEW\0i\0n", 7);
    // An older header is refused even though the values after it would read.
    QTest::newRow("wrong header") << QByteArray("REGEDIT4\n\n[K]\n\"Quality\"=dword:00000002\n");
    // The header must be the very first line; one blank line before it is enough to refuse the
    // file.
    QTest::newRow("header not first") << QByteArray("\n" + exportText("[K]\n"));
    QTest::newRow("truncated header") << QByteArray("Windows Registry Editor Ver");
    QTest::newRow("header in latin-1 after a mark")
        << QByteArray("\xEF\xBB\xBFWindows\xA0Registry");
}

void TestRegistryText::rejectsWhatIsNotAnExport()
{
    QFETCH(QByteArray, bytes);
    // Refusal is an empty optional, not an empty document, so a foreign file can be told apart
    // from an export with no keys.
    QVERIFY(!parseRegistryText(bytes));
}

// A line it cannot read costs that line alone: what is around it reads, the line is written
// back byte for byte, and so is every value stored afterwards.
void TestRegistryText::keepsLinesItCannotRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("kept");       // in the file's encoding
    QTest::addColumn<QStringList>("stillRead"); // of Before and After
    const QStringList both{"Before", "After"};
    // Each row puts its bad line between Before and After, expects both to read, and expects the
    // line to be kept byte for byte.
    const auto row = [&](const char* name, const QByteArray& line) {
        QTest::newRow(name) << aroundLine(line) << line << both;
    };
    row("latin-1 comment", "; caf\xE9");
    // The explicit length 9 makes the NUL part of the line instead of ending the literal.
    row("nul in text", QByteArray("\"A\"=\"x\0y\"", 9));
    row("invalid utf-8", "\"A\"=\"\xC3\x28\"");
    row("truncated string", "\"FilePath\"=\"/home/ann/rec");
    row("truncated name", "\"FilePa");
    row("no equals", "\"Quality\" dword:00000002");
    row("bad dword", "\"Quality\"=dword:xyz");
    // Nine hex digits do not fit in 32 bits, so the line is kept instead of being cut down.
    row("dword too long", "\"Quality\"=dword:123456789");
    row("empty dword", "\"Quality\"=dword:");
    row("bad hex", "\"B\"=hex:0g,12");
    // The continued lines mix LF and CRLF endings, and the whole continued value, bad part
    // included, must be kept as one piece.
    row("bad hex continued", "\"B\"=hex:01,\\\r\n  zz,\\\n  02\r");
    row("unknown type", "\"Quality\"=qword:2");
    row("text after string", "\"A\"=\"x\" y");
    row("bare word", "Quality=2");
    // Here the bad value comes last, and its continuation meets only the final empty line; it must
    // still be kept exactly once.
    QTest::newRow("hex continued by the last, empty line")
        << exportText("[K]\n\"Before\"=dword:00000001\n\"After\"=\"x\"\n\"B\"=hex:01,\\\n")
        << QByteArray("\"B\"=hex:01,\\\n") << both;
    // A value line before any key has no key to belong to, so it stays among the leading lines
    // while K reads normally.
    QTest::newRow("value before any key")
        << exportText("\"Quality\"=dword:00000002\n[K]\n\"Before\"=dword:00000001\n"
                      "\"After\"=\"x\"\n")
        << QByteArray("\"Quality\"=dword:00000002") << both;
    // A damaged line for a value given before it: the value reads as missing, not as it was.
    QTest::newRow("damaged line of an earlier value")
        << aroundLine("\"before\"=dword:two") << QByteArray("\"before\"=dword:two")
        << QStringList{"After"};
    // What follows a key line it cannot read belongs to a key it cannot name.
    QTest::newRow("unclosed key") << aroundLine("[HKEY_CURRENT_USER\\software")
                                  << QByteArray("[HKEY_CURRENT_USER\\software\n\"After\"=\"x\"")
                                  << QStringList{"Before"};
    // An empty key name is unreadable like an unclosed one, so After is kept along with it and not
    // found under K.
    QTest::newRow("empty key") << aroundLine("[ ]") << QByteArray("[ ]\n\"After\"=\"x\"")
                               << QStringList{"Before"};
    // Only the key line is expected verbatim; After still follows that unreadable key and so is
    // not found under K.
    QTest::newRow("key in latin-1")
        << aroundLine("[HKEY_CURRENT_USER\\Caf\xE9]") << QByteArray("[HKEY_CURRENT_USER\\Caf\xE9]")
        << QStringList{"Before"};
    // A high surrogate with no low one after it cannot be decoded, which makes this value line
    // unreadable in UTF-16.
    const QString halfPair = QStringLiteral("\"A\"=\"") + QChar(0xD800) + u'"';
    // A bare carriage return goes through aroundLine and is then replaced by the broken value,
    // because a lone surrogate could not survive the UTF-8 step; sliced(2) drops the mark, so kept
    // holds the line's bytes in the file's encoding.
    QTest::newRow("unpaired surrogate in utf-16")
        << utf16(QString::fromUtf8(aroundLine("\r")).replace(u'\r', halfPair))
        << utf16(halfPair).sliced(2) << both;
}

void TestRegistryText::keepsLinesItCannotRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, kept);
    QFETCH(QStringList, stillRead);
    std::optional<RegistryDocument> read = parseRegistryText(bytes);
    QVERIFY(read);
    const RegistryData before = quint32(1);
    const RegistryData after = QStringLiteral("x");
    // A missing value must compare equal to nullopt, not to some default RegistryData.
    QCOMPARE(lookUp(*read, QStringLiteral("K"), QStringLiteral("Before")),
             stillRead.contains("Before") ? std::optional(before) : std::nullopt);
    QCOMPARE(lookUp(*read, QStringLiteral("K"), QStringLiteral("After")),
             stillRead.contains("After") ? std::optional(after) : std::nullopt);

    const QByteArray written = serializeRegistryText(*read);
    // Exactly one copy of the bad line is written: it is neither dropped nor repeated.
    QCOMPARE(written.count(kept), 1);
    // Reading the written text gives the same document again, unreadable lines included.
    QCOMPARE(parseRegistryText(written), read);

    // One set adds a value to K, which holds the bad line, and one creates ourKey anew; neither
    // may move or repeat the kept bytes.
    read->set(QStringLiteral("K"), QStringLiteral("New"), quint32(3));
    read->set(ourKey, QStringLiteral("SkinStyle"), quint32(4));
    const QByteArray rewritten = serializeRegistryText(*read);
    QCOMPARE(rewritten.count(kept), 1);
    const std::optional<RegistryDocument> reread = parseRegistryText(rewritten);
    QCOMPARE(reread, read);
    QCOMPARE(lookUp(*reread, QStringLiteral("K"), QStringLiteral("New")), RegistryData(quint32(3)));
    QCOMPARE(lookUp(*reread, ourKey, QStringLiteral("SkinStyle")), RegistryData(quint32(4)));
}

// A last line that no line may follow stays last, whatever is stored after it.
void TestRegistryText::keepsAnUnfinishedEndLast_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("end");
    // The file ends inside a continuation, so no line may follow it, and new values must be
    // written before it.
    QTest::newRow("hex continued past the end")
        << exportText("[K]\n\"Before\"=dword:00000001\n\"B\"=hex:01,\\")
        << QByteArray("\"B\"=hex:01,\\");
    QTest::newRow("hex continued past the end, cut in a continuation")
        << exportText("[K]\n\"Before\"=dword:00000001\n\"B\"=hex:01,\\\n 02,\\")
        << QByteArray("\"B\"=hex:01,\\\n 02,\\");
    const QByteArray utf16File =
        utf16(QString::fromUtf8(exportText("[K]\n\"Before\"=dword:00000001\n\"A\"=\"x")));
    // Chopping one byte leaves half of the last code unit; end is the final line, taken from just
    // after the last encoded line feed and cut the same way.
    QTest::newRow("utf-16 cut in half a character")
        << utf16File.chopped(1)
        << utf16File.sliced(utf16File.lastIndexOf(QByteArray("\n\0", 2)) + 2).chopped(1);
}

void TestRegistryText::keepsAnUnfinishedEndLast()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, end);
    std::optional<RegistryDocument> read = parseRegistryText(bytes);
    QVERIFY(read);
    QCOMPARE(lookUp(*read, QStringLiteral("K"), QStringLiteral("Before")),
             RegistryData(quint32(1)));
    // Both an existing key and a new one get values, and both must end up before the unfinished
    // end.
    read->set(QStringLiteral("K"), QStringLiteral("Quality"), quint32(2));
    read->set(ourKey, QStringLiteral("Quality"), quint32(3));
    const QByteArray written = serializeRegistryText(*read);
    // The unfinished bytes are still the last bytes of the output.
    QVERIFY(written.endsWith(end));
    const std::optional<RegistryDocument> reread = parseRegistryText(written);
    QCOMPARE(reread, read);
    QCOMPARE(lookUp(*reread, QStringLiteral("K"), QStringLiteral("Quality")),
             RegistryData(quint32(2)));
    QCOMPARE(lookUp(*reread, ourKey, QStringLiteral("Quality")), RegistryData(quint32(3)));
}

void TestRegistryText::survivesTruncationAndDamage()
{
    const QByteArray good = exportText("[HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle]\n"
                                       "\"SkinStyle\"=dword:00000003\n"
                                       "\"B\"=hex(2):41,00,\\\n  42,00\n"
                                       "\"FilePath\"=\"/home/用户/\\\"x\\\"\\\\y.wav\"\n");
    QVERIFY(parseRegistryText(good));
    // Every prefix of a good file, from empty to one byte short, is either refused or gives a
    // document that writes and rereads unchanged.
    for (qsizetype length = 0; length < good.size(); ++length) {
        const std::optional<RegistryDocument> read = parseRegistryText(good.first(length));
        if (read) // what a cut file gives must still be a document that writes back
            QCOMPARE(parseRegistryText(serializeRegistryText(*read)), read);
    }
    // A fixed seed makes the damage the same on every run, so a failure can be repeated.
    QRandomGenerator random(4711);
    for (int round = 0; round < 2000; ++round) {
        QByteArray damaged = good;
        // One to three random positions get random byte values; the upper limit of bounded is
        // exclusive.
        for (int flips = random.bounded(1, 4); flips > 0; --flips)
            damaged[random.bounded(damaged.size())] = char(random.bounded(256));
        const std::optional<RegistryDocument> read = parseRegistryText(damaged);
        if (read)
            QCOMPARE(parseRegistryText(serializeRegistryText(*read)), read);
    }
}

QTEST_GUILESS_MAIN(TestRegistryText)
#include "tst_registrytext.moc"
