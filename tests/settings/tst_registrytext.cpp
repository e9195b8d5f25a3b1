#include "platform/RegistryText.h"

#include <QRandomGenerator>
#include <QTest>

namespace
{

const QString ourKey = QStringLiteral("HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle");

QByteArray exportText(const QByteArray& body)
{
    return "Windows Registry Editor Version 5.00\n\n" + body;
}

std::optional<RegistryData> lookUp(const RegistryDocument& document, const QString& key,
                                   const QString& name)
{
    const RegistryData* data = document.find(key, name);
    return data ? std::optional(*data) : std::nullopt;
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
    void survivesTruncationAndDamage();
};

void TestRegistryText::writesTheExportFormat()
{
    RegistryDocument document;
    document.set(ourKey, QStringLiteral("Quality"), quint32(2));
    document.set(ourKey, QStringLiteral("FilePath"), QStringLiteral("C:\\Rec\\say \"hi\".wav"));
    document.set(ourKey, QStringLiteral("SkinStyle"), quint32(0xFFFFFFFF));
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
    QTest::newRow("backslash before quote") << QStringLiteral("a\\\"b\\");
    QTest::newRow("escape-like text") << QStringLiteral("\\n\\r\\0\\q");
    QTest::newRow("line breaks") << QStringLiteral("/tmp/two\nlines\r.wav");
    QTest::newRow("brackets and equals") << QStringLiteral("[x]=\"y\";z");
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
    QCOMPARE(*read, document);
    const QString* stored = std::get_if<QString>(read->find(ourKey, QStringLiteral("FilePath")));
    QVERIFY(stored);
    QCOMPARE(*stored, value);
}

void TestRegistryText::readsRegeditExports_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray body = "; exported by hand\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Ardentix\\Sonvelle]\r\n"
                            "\"SkinStyle\"=dword:00000004\r\n"
                            "  \"Quality\" = DWORD:2  \r\n"
                            "\"FilePath\"=\"D:\\\\录音\\\\a.wav\"\r\n"
                            "\r\n";
    const QByteArray utf8 = "Windows Registry Editor Version 5.00\r\n\r\n" + body;
    QTest::newRow("utf-8, crlf") << utf8;
    QTest::newRow("utf-8 with mark") << "\xEF\xBB\xBF" + utf8;
    const QString text = QString::fromUtf8(utf8);
    QTest::newRow("utf-16le with mark, as regedit writes")
        << "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

void TestRegistryText::readsRegeditExports()
{
    QFETCH(QByteArray, bytes);
    const std::optional<RegistryDocument> read = parseRegistryText(bytes);
    QVERIFY(read);
    QCOMPARE(read->keys.size(), 1);
    // Key paths and value names are found whatever their case, as in the registry.
    QCOMPARE(lookUp(*read, ourKey, QStringLiteral("skinstyle")), RegistryData(quint32(4)));
    QCOMPARE(lookUp(*read, ourKey, QStringLiteral("Quality")), RegistryData(quint32(2)));
    QCOMPARE(lookUp(*read, ourKey, QStringLiteral("FilePath")),
             RegistryData(QStringLiteral("D:\\录音\\a.wav")));
    QVERIFY(!read->find(ourKey, QStringLiteral("Missing")));
}

void TestRegistryText::keepsValuesOfOtherTypes()
{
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
    QCOMPARE(lookUp(*read, other, QStringLiteral("Binary")),
             RegistryData(RegistryRawData{QStringLiteral("hex:01,02,0a,ff,00")}));
    QCOMPARE(lookUp(*read, other, QStringLiteral("Multi")),
             RegistryData(RegistryRawData{QStringLiteral("hex(7):41,00,00,00")}));
    QCOMPARE(lookUp(*read, other, QStringLiteral("Tail")),
             RegistryData(RegistryRawData{QStringLiteral("hex:03,04")}));
    QCOMPARE(read->keys.size(), 2);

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
    document->set(ourKey, QStringLiteral("Quality"), quint32(3));
    QCOMPARE(document->keys.size(), 1);
    const QList<RegistryValue>& values = document->keys.first().values;
    QCOMPARE(values.size(), 3);
    QCOMPARE(values[1], (RegistryValue{QStringLiteral("quality"), quint32(3)}));
}

void TestRegistryText::rejectsWhatIsNotAnExport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("hello, this is not a settings file\n");
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x01\x00\x00\x00\xff\xfe",
                                          12);
    QTest::newRow("nul in text") << exportText(QByteArray("[K]\n\"A\"=\"x\0y\"\n", 15));
    QTest::newRow("invalid utf-8") << exportText("[K]\n\"A\"=\"\xC3\x28\"\n");
    QTest::newRow("odd utf-16") << QByteArray("\xFF\xFEW\0i\0n", 7);
    // Unpaired surrogates could not be written back: a rewrite would change the value.
    const QString halfPair =
        QString::fromUtf8(exportText("[K]\n\"A\"=\"")) + QChar(0xD800) + QStringLiteral("\"\n");
    QTest::newRow("unpaired surrogate in utf-16")
        << "\xFF\xFE" +
               QByteArray(reinterpret_cast<const char*>(halfPair.utf16()), halfPair.size() * 2);
    QTest::newRow("wrong header") << QByteArray("REGEDIT4\n\n[K]\n\"Quality\"=dword:00000002\n");
    QTest::newRow("header not first") << QByteArray("\n" + exportText("[K]\n"));
    QTest::newRow("truncated header") << QByteArray("Windows Registry Editor Ver");
    QTest::newRow("value before key") << exportText("\"Quality\"=dword:00000002\n");
    QTest::newRow("unclosed key") << exportText("[HKEY_CURRENT_USER\\software\n");
    QTest::newRow("empty key") << exportText("[]\n");
    QTest::newRow("truncated string") << exportText("[K]\n\"FilePath\"=\"/home/ann/rec");
    QTest::newRow("truncated name") << exportText("[K]\n\"FilePa");
    QTest::newRow("no equals") << exportText("[K]\n\"Quality\" dword:00000002\n");
    QTest::newRow("bad dword") << exportText("[K]\n\"Quality\"=dword:xyz\n");
    QTest::newRow("dword too long") << exportText("[K]\n\"Quality\"=dword:123456789\n");
    QTest::newRow("empty dword") << exportText("[K]\n\"Quality\"=dword:\n");
    QTest::newRow("bad hex") << exportText("[K]\n\"B\"=hex:0g,12\n");
    QTest::newRow("hex continued past end") << exportText("[K]\n\"B\"=hex:01,\\\n");
    QTest::newRow("unknown type") << exportText("[K]\n\"Quality\"=qword:2\n");
    QTest::newRow("text after string") << exportText("[K]\n\"A\"=\"x\" y\n");
    QTest::newRow("bare word") << exportText("[K]\nQuality=2\n");
}

void TestRegistryText::rejectsWhatIsNotAnExport()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!parseRegistryText(bytes));
}

void TestRegistryText::survivesTruncationAndDamage()
{
    const QByteArray good = exportText("[HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle]\n"
                                       "\"SkinStyle\"=dword:00000003\n"
                                       "\"B\"=hex(2):41,00,\\\n  42,00\n"
                                       "\"FilePath\"=\"/home/用户/\\\"x\\\"\\\\y.wav\"\n");
    QVERIFY(parseRegistryText(good));
    for (qsizetype length = 0; length < good.size(); ++length) {
        const std::optional<RegistryDocument> read = parseRegistryText(good.first(length));
        if (read) // what a cut file gives must still be a document that writes back
            QVERIFY(parseRegistryText(serializeRegistryText(*read)));
    }
    QRandomGenerator random(4711);
    for (int round = 0; round < 2000; ++round) {
        QByteArray damaged = good;
        for (int flips = random.bounded(1, 4); flips > 0; --flips)
            damaged[random.bounded(damaged.size())] = char(random.bounded(256));
        const std::optional<RegistryDocument> read = parseRegistryText(damaged);
        if (read)
            QVERIFY(parseRegistryText(serializeRegistryText(*read)));
    }
}

QTEST_GUILESS_MAIN(TestRegistryText)
#include "tst_registrytext.moc"
