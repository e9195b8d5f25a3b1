/*
 * Checks the settings store: free functions that get and set three values (SkinStyle, Quality,
 * FilePath) kept in a registry-export text file under the user's config folder. Each test starts
 * from an empty home made in init, so the store's path comes from that home's environment and
 * every read begins with no file. Tests either write the file by hand with sonvelleFile and read
 * it back through the getters, or call a setter and compare the file's bytes. Setters report
 * refusal by throwing ERegistryException, which failureOf turns into its message so that a test
 * can compare it.
 */
#include "TestHome.h"
#include "platform/settingsfile/RegistryFile.h"
#include "settings/OPerateRegistry.h"
#include "settings/QualitySetting.h"

#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace
{

// Builds a whole store from value lines: the header, a blank line, the program's key, the values
// and one more newline. This is byte for byte what the store writes, so
// firstWriteCreatesTheKeyWithOnlyThatValue can compare the file against
// sonvelleFile("\"Quality\"=dword:00000002\n").
QByteArray sonvelleFile(const QByteArray& values)
{
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle]\n" +
           values + "\n";
}

// A well-formed store holding all three values, used as the file that later tests damage, protect
// or expect to stay unchanged.
const QByteArray allThree = sonvelleFile("\"SkinStyle\"=dword:00000004\n"
                                         "\"Quality\"=dword:00000002\n"
                                         "\"FilePath\"=\"/home/ann/rec.wav\"\n");

// Returns the message of the ERegistryException the call throws, or an empty string when it throws
// nothing; any other exception type is not caught here.
QString failureOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const ERegistryException& error) {
        return QString::fromStdString(error.what());
    }
    return QString();
}

bool setMode(const QString& path, QFileDevice::Permissions permissions)
{
    return QFile::setPermissions(path, permissions);
}

constexpr auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr auto readWrite = readOnly | QFileDevice::WriteOwner;
// The two folder modes differ only in their write bits: openFolder lets anyone create and remove
// entries, closedFolder lets them enter and list but not change the folder.
constexpr auto openFolder = readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                            QFileDevice::ExeOther | QFileDevice::WriteOwner |
                            QFileDevice::WriteGroup | QFileDevice::WriteOther;
constexpr auto closedFolder =
    readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

} // namespace

class TestOPerateRegistry : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readsDefaultsWithoutAStore();
    void firstWriteCreatesTheKeyWithOnlyThatValue();
    void readsWhatWasWritten();
    void pathsRoundTrip_data();
    void pathsRoundTrip();
    void everyReadGoesToTheFile();
    void valuesOfAnotherTypeReadAsDefaults_data();
    void valuesOfAnotherTypeReadAsDefaults();
    void malformedStoreReadsAsMissing_data();
    void malformedStoreReadsAsMissing();
    void aLineItCannotReadCostsOnlyItsValue_data();
    void aLineItCannotReadCostsOnlyItsValue();
    void writeKeepsEverythingElse();
    void writeReplacesAMalformedStore();
    void writeKeepsAMalformedStoreBeside_data();
    void writeKeepsAMalformedStoreBeside();
    void malformedStoreThatCannotBeKeptIsNotReplaced();
    void refusedWriteNamesTheValue_data();
    void refusedWriteNamesTheValue();
    void storeThatMayNotBeWritten_data();
    void storeThatMayNotBeWritten();
    void fullDiskLeavesTheOldFile();
    void storeLocation_data();
    void storeLocation();
    void restoresTheStoredQuality_data();
    void restoresTheStoredQuality();

private:
    // Made again in init and destroyed in cleanup, so nothing one test writes or closes reaches
    // the next.
    std::unique_ptr<TestHome> home_;
};

void TestOPerateRegistry::init()
{
    // The TestHome constructor points HOME and XDG_CONFIG_HOME at the new folder, which has to
    // happen before the test's first store call.
    home_ = std::make_unique<TestHome>();
    QVERIFY(home_->isValid());
}

void TestOPerateRegistry::cleanup()
{
    // Destroying the home first restores the owner's rights on every folder a test closed, so that
    // the temporary tree can be removed.
    home_.reset();
}

void TestOPerateRegistry::readsDefaultsWithoutAStore()
{
    // With no file each getter gives its default, and reading alone never creates the file.
    QCOMPARE(GetSkinStyle(), 0);
    QCOMPARE(GetQuality(), 0);
    QCOMPARE(GetFilePath(), QString());
    QVERIFY(!QFile::exists(home_->settingsFile()));
}

void TestOPerateRegistry::firstWriteCreatesTheKeyWithOnlyThatValue()
{
    SetQuality(2);
    QCOMPARE(home_->readSettings(), sonvelleFile("\"Quality\"=dword:00000002\n"));
    QCOMPARE(GetQuality(), 2);
    QCOMPARE(GetSkinStyle(), 0);
    QCOMPARE(GetFilePath(), QString());
}

void TestOPerateRegistry::readsWhatWasWritten()
{
    SetSkinStyle(5);
    SetQuality(1);
    SetFilePath(QStringLiteral("/srv/rec/talk.wav"));
    // The second SetQuality replaces the line in place: the file keeps the order in which the
    // values were first written.
    SetQuality(3);
    QCOMPARE(GetSkinStyle(), 5);
    QCOMPARE(GetQuality(), 3);
    QCOMPARE(GetFilePath(), QStringLiteral("/srv/rec/talk.wav"));
    QCOMPARE(home_->readSettings(), sonvelleFile("\"SkinStyle\"=dword:00000005\n"
                                                 "\"Quality\"=dword:00000003\n"
                                                 "\"FilePath\"=\"/srv/rec/talk.wav\"\n"));
}

void TestOPerateRegistry::pathsRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("spaces") << QStringLiteral("/home/ann/My Recordings/morning take.wav");
    QTest::newRow("chinese") << QStringLiteral("/home/用户/录音/会议 记录.mp3");
    // Quotes and backslashes must be escaped inside the quoted string and unescaped on reading,
    // and non-ASCII paths must survive the file's encoding.
    QTest::newRow("quotes") << QStringLiteral("/tmp/the \"best\" take.wav");
    QTest::newRow("backslashes") << QStringLiteral("C:\\Tools\\x\\\\y\\");
    QTest::newRow("everything") << QStringLiteral("/tmp/\"引号\" \\ and [x]=\"y\".wav");
}

void TestOPerateRegistry::pathsRoundTrip()
{
    QFETCH(QString, path);
    SetFilePath(path);
    QCOMPARE(GetFilePath(), path);
    SetQuality(1); // rewriting the file for another value keeps the path as it was
    QCOMPARE(GetFilePath(), path);
}

void TestOPerateRegistry::everyReadGoesToTheFile()
{
    SetQuality(1);
    QCOMPARE(GetQuality(), 1);
    // Writing 2 by hand right after setting 1 shows that each Get reads the file again; removing
    // the file then gives the default 0, so no value stays cached.
    QVERIFY(home_->writeSettings(sonvelleFile("\"Quality\"=dword:00000002\n")));
    QCOMPARE(GetQuality(), 2);
    QVERIFY(QFile::remove(home_->settingsFile()));
    QCOMPARE(GetQuality(), 0);
}

void TestOPerateRegistry::valuesOfAnotherTypeReadAsDefaults_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<int>("skinStyle");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QString>("filePath");
    // A string where a dword is expected, or the reverse, reads as that value's default, while
    // values of the right type beside it still read.
    QTest::newRow("integers as strings")
        << QByteArray("\"SkinStyle\"=\"3\"\n\"Quality\"=\"2\"\n\"FilePath\"=\"/a.wav\"\n") << 0 << 0
        << QStringLiteral("/a.wav");
    QTest::newRow("integers as hex data")
        << QByteArray("\"SkinStyle\"=hex:03,00,00,00\n\"Quality\"=hex(4):02,00,00,00\n") << 0 << 0
        << QString();
    QTest::newRow("path as a number")
        << QByteArray("\"Quality\"=dword:00000001\n\"FilePath\"=dword:00000001\n") << 0 << 1
        << QString();
    // Value names match regardless of case: "skinstyle" reads as 2 and "QUALITY" as 3.
    QTest::newRow("names in another case")
        << QByteArray("\"skinstyle\"=dword:00000002\n\"QUALITY\"=dword:00000003\n") << 2 << 3
        << QString();
    QTest::newRow("values under another key only")
        << QByteArray("\n[HKEY_CURRENT_USER\\software\\Ardentix\\Other]\n"
                      "\"Quality\"=dword:00000001\n")
        << 0 << 0 << QString();
    // No range check on reading: 7 comes back as 7, and dword ffffffff comes back as the signed
    // int -1.
    QTest::newRow("out of range numbers kept")
        << QByteArray("\"SkinStyle\"=dword:00000007\n\"Quality\"=dword:ffffffff\n") << 7 << -1
        << QString();
}

void TestOPerateRegistry::valuesOfAnotherTypeReadAsDefaults()
{
    QFETCH(QByteArray, values);
    QVERIFY(home_->writeSettings(sonvelleFile(values)));
    QTEST(GetSkinStyle(), "skinStyle");
    QTEST(GetQuality(), "quality");
    QTEST(GetFilePath(), "filePath");
}

void TestOPerateRegistry::malformedStoreReadsAsMissing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("Quality=2\nFilePath=/home/ann/rec.wav\n");
    // The length 13 is passed so that the embedded zero bytes stay in the data.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe\x80garbage\x00", 13);
    // Only the version in the header differs from a good store, and that alone makes the whole
    // file read as missing.
    QTest::newRow("wrong header") << QByteArray(allThree).replace("5.00", "4.00");
}

void TestOPerateRegistry::malformedStoreReadsAsMissing()
{
    QFETCH(QByteArray, text);
    QVERIFY(home_->writeSettings(text));
    QCOMPARE(GetSkinStyle(), 0);
    QCOMPARE(GetQuality(), 0);
    QCOMPARE(GetFilePath(), QString());
}

// One line the store cannot read among our three values: the others read as stored, before and
// after the next write, and the line stays in the file byte for byte.
void TestOPerateRegistry::aLineItCannotReadCostsOnlyItsValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("line"); // the line it cannot read
    QTest::addColumn<int>("skinStyle");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QString>("filePath");
    const QString path = QStringLiteral("/home/ann/rec.wav");
    const auto among = [](const QByteArray& line) {
        return sonvelleFile("\"SkinStyle\"=dword:00000004\n" + line +
                            "\n\"Quality\"=dword:00000002\n\"FilePath\"=\"/home/ann/rec.wav\"\n");
    };
    QTest::newRow("comment in latin-1")
        << among("; caf\xE9") << QByteArray("; caf\xE9") << 4 << 2 << path;
    // Nine hex digits are one more than a dword holds.
    QTest::newRow("dword of nine digits")
        << among("\"Other\"=dword:123456789") << QByteArray("\"Other\"=dword:123456789") << 4 << 2
        << path;
    QTest::newRow("bare word") << among("Other=1") << QByteArray("Other=1") << 4 << 2 << path;
    // A value of ours on such a line reads as missing.
    QTest::newRow("our dword damaged")
        << QByteArray(allThree).replace("dword:00000002", "dword:two")
        << QByteArray("\"Quality\"=dword:two") << 4 << 0 << path;
    // A path that is not valid UTF-8 reads as missing, while SkinStyle and Quality on other lines
    // still read.
    QTest::newRow("our path in latin-1")
        << QByteArray(allThree).replace("/home/ann/rec.wav", "/home/caf\xE9.wav")
        << QByteArray("\"FilePath\"=\"/home/caf\xE9.wav\"") << 4 << 2 << QString();
    // The file is cut inside the path string, so its line has no closing quote and no final
    // newline.
    QTest::newRow("truncated in our path")
        << allThree.first(allThree.indexOf("rec.wav")) << QByteArray("\"FilePath\"=\"/home/ann/")
        << 4 << 2 << QString();
}

void TestOPerateRegistry::aLineItCannotReadCostsOnlyItsValue()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, line);
    QVERIFY(home_->writeSettings(text));
    QTEST(GetSkinStyle(), "skinStyle");
    QTEST(GetQuality(), "quality");
    QTEST(GetFilePath(), "filePath");

    // Writing another value must not drop or rewrite the unreadable line.
    SetQuality(3);
    QTEST(GetSkinStyle(), "skinStyle");
    QCOMPARE(GetQuality(), 3);
    QTEST(GetFilePath(), "filePath");
    const QByteArray after = home_->readSettings();
    // The line appears once and now stands between newlines, even when it was the file's last line
    // without one; no backup is made because the file was still a settings file.
    QCOMPARE(after.count("\n" + line + "\n"), 1);
    QCOMPARE(after.count(line), 1);
    QVERIFY(!QFile::exists(home_->settingsBackup()));
}

void TestOPerateRegistry::writeKeepsEverythingElse()
{
    const QByteArray before = "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Other\\Program]\n"
                              "@=\"default\"\n"
                              "\"Data\"=hex:de,ad,be,ef\n"
                              "\n"
                              "[HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle]\n"
                              "\"SkinStyle\"=dword:00000004\n"
                              "\"Quality\"=dword:00000002\n"
                              "\"FilePath\"=\"/home/ann/rec.wav\"\n"
                              "\"Extra\"=\"kept\"\n"
                              "\n";
    QVERIFY(home_->writeSettings(before));
    SetQuality(1);
    QByteArray expected = before;
    // Only the Quality line may change: the other key, its default value, the hex data, the
    // unknown "Extra" value and the trailing blank line stay byte for byte.
    expected.replace("\"Quality\"=dword:00000002", "\"Quality\"=dword:00000001");
    QCOMPARE(home_->readSettings(), expected);
}

void TestOPerateRegistry::writeReplacesAMalformedStore()
{
    QVERIFY(home_->writeSettings("this file was damaged"));
    // A file that is not a settings file at all is replaced by a new store holding only the value
    // just set.
    SetSkinStyle(3);
    QCOMPARE(home_->readSettings(), sonvelleFile("\"SkinStyle\"=dword:00000003\n"));
}

// A store that is not a settings file at all is kept whole beside the new one, replacing an
// older copy; an empty one holds nothing to keep.
void TestOPerateRegistry::writeKeepsAMalformedStoreBeside_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("olderCopy"); // none when empty
    QTest::addColumn<QByteArray>("copyAfter"); // none expected when empty
    const QByteArray garbage = "Quality=2\nFilePath=/home/ann/rec.wav\n";
    const QByteArray binary("\x00\x01\x02\xff\xfe\x80garbage\x00", 13);
    // Larger than any settings file, which the store does not read.
    const QByteArray huge = allThree + QByteArray(2 << 20, ';');
    QTest::newRow("garbage") << garbage << QByteArray() << garbage;
    QTest::newRow("binary, older copy replaced") << binary << QByteArray("older") << binary;
    // The first 20 bytes end inside the header line.
    QTest::newRow("truncated header") << allThree.first(20) << QByteArray() << allThree.first(20);
    QTest::newRow("too large, kept whole") << huge << QByteArray("older") << huge;
    // An empty store leaves any older copy as it was, and makes no copy when none existed.
    QTest::newRow("empty, older copy stays")
        << QByteArray() << QByteArray("older") << QByteArray("older");
    QTest::newRow("empty, nothing kept") << QByteArray() << QByteArray() << QByteArray();
}

void TestOPerateRegistry::writeKeepsAMalformedStoreBeside()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, olderCopy);
    QFETCH(QByteArray, copyAfter);
    QVERIFY(home_->writeSettings(text));
    // An empty column means no older copy is placed before the write.
    if (!olderCopy.isEmpty()) {
        QFile older(home_->settingsBackup());
        QVERIFY(older.open(QIODevice::WriteOnly) && older.write(olderCopy) == olderCopy.size());
    }
    SetQuality(2);
    QCOMPARE(home_->readSettings(), sonvelleFile("\"Quality\"=dword:00000002\n"));
    QCOMPARE(GetQuality(), 2);
    // The copy must exist exactly when one is expected, and then hold exactly those bytes.
    QCOMPARE(QFile::exists(home_->settingsBackup()), !copyAfter.isEmpty());
    QCOMPARE(home_->readBackup(), copyAfter);
}

void TestOPerateRegistry::malformedStoreThatCannotBeKeptIsNotReplaced()
{
    const QByteArray damaged = "this file was damaged";
    QVERIFY(home_->writeSettings(damaged));
    // With a folder taking the copy's name, the copy cannot be made, so the write throws, names
    // the value, and leaves the damaged file as it was.
    QVERIFY(QDir().mkpath(home_->settingsBackup())); // a folder where the copy should go
    QCOMPARE(failureOf([] { SetSkinStyle(3); }),
             QStringLiteral("Failed to set data for 'SkinStyle'"));
    QCOMPARE(home_->readSettings(), damaged);
}

void TestOPerateRegistry::refusedWriteNamesTheValue_data()
{
    QTest::addColumn<std::function<void()>>("write");
    QTest::addColumn<QString>("message");
    QTest::newRow("SkinStyle") << std::function<void()>([] { SetSkinStyle(1); })
                               << QStringLiteral("Failed to set data for 'SkinStyle'");
    QTest::newRow("Quality") << std::function<void()>([] { SetQuality(2); })
                             << QStringLiteral("Failed to set data for 'Quality'");
    QTest::newRow("FilePath") << std::function<void()>([] { SetFilePath("/x.wav"); })
                              << QStringLiteral("Failed to set data for 'FilePath'");
}

void TestOPerateRegistry::refusedWriteNamesTheValue()
{
    QFETCH(std::function<void()>, write);
    // A file where the store's folder should be: no user, root included, can create the store.
    QDir().mkpath(home_->configHome());
    // mkpath on the settings folder cannot succeed while a plain file holds its name.
    QFile blocker(home_->settingsFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QTEST(failureOf(write), "message");
    // Nothing was stored, so Quality reads as its default 0.
    QCOMPARE(GetQuality(), 0);
}

void TestOPerateRegistry::storeThatMayNotBeWritten_data()
{
    QTest::addColumn<QFileDevice::Permissions>("fileMode");
    QTest::addColumn<QFileDevice::Permissions>("folderMode");
    // File mode and folder mode each deny the write in their own way: a read-only file in an open
    // folder, or a writable file in a folder where no entry may be created.
    QTest::newRow("read-only file")
        << QFileDevice::Permissions(readOnly) << QFileDevice::Permissions(openFolder);
    QTest::newRow("read-only folder")
        << QFileDevice::Permissions(readWrite) << QFileDevice::Permissions(closedFolder);
}

void TestOPerateRegistry::storeThatMayNotBeWritten()
{
    QFETCH(QFileDevice::Permissions, fileMode);
    QFETCH(QFileDevice::Permissions, folderMode);
    QVERIFY(home_->writeSettings(allThree));
    // The config folder is closed as well, so the store cannot create or replace anything one
    // level up either.
    QVERIFY(setMode(home_->configHome(), closedFolder));
    QVERIFY(setMode(home_->settingsFile(), fileMode));
    QVERIFY(setMode(home_->settingsFolder(), folderMode));

    QString failure;
    {
        // The scope ends before the final checks, so the ids are switched back for reading the
        // file; as root without the switch the permissions would not apply.
        AsOrdinaryUser user;
        QVERIFY(user.isValid());
        // The user may read the file ...
        QFile file(home_->settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), allThree);
        // ... but since it may not be written it reads as missing.
        QCOMPARE(GetSkinStyle(), 0);
        QCOMPARE(GetQuality(), 0);
        QCOMPARE(GetFilePath(), QString());
        failure = failureOf([] { SetQuality(3); });
    }
    // The refused write names the value, and the file keeps all three values unchanged.
    QCOMPARE(failure, QStringLiteral("Failed to set data for 'Quality'"));
    QCOMPARE(home_->readSettings(), allThree);
}

void TestOPerateRegistry::fullDiskLeavesTheOldFile()
{
    QVERIFY(home_->writeSettings(allThree));
    // A file size limit makes every write past it fail as a full disk would.
    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The limit is the store's size plus 16 bytes, so rewriting it with a 200-character path
    // cannot fit.
    small.rlim_cur = allThree.size() + 16;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const QString failure = failureOf([] { SetFilePath(QString(200, u'x')); });
    // The limit and handler are put back before any check, since a failing QCOMPARE returns from
    // the test at once.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(failure, QStringLiteral("Failed to set data for 'FilePath'"));
    QCOMPARE(home_->readSettings(), allThree);
    // Only the settings file remains, hidden files included, so no partial or temporary file is
    // left beside it.
    QCOMPARE(QDir(home_->settingsFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Sonvelle.reg")});
}

void TestOPerateRegistry::storeLocation_data()
{
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_CONFIG_HOME set")
        << QByteArray("/etc/xdg-user") << QStringLiteral("/etc/xdg-user/Ardentix/Sonvelle.reg");
    // An empty or relative XDG_CONFIG_HOME is ignored, and the store falls back to HOME/.config;
    // an empty expected value marks those rows.
    QTest::newRow("XDG_CONFIG_HOME empty") << QByteArray("") << QStringLiteral("");
    QTest::newRow("XDG_CONFIG_HOME relative") << QByteArray("conf") << QStringLiteral("");
}

void TestOPerateRegistry::storeLocation()
{
    QFETCH(QByteArray, configHome);
    QFETCH(QString, expected);
    if (expected.isEmpty())
        expected = home_->path() + QStringLiteral("/.config/Ardentix/Sonvelle.reg");
    qputenv("XDG_CONFIG_HOME", configHome);
    QCOMPARE(registryFileName(), expected);
    // With the variable unset the same fallback applies.
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(registryFileName(), home_->path() + QStringLiteral("/.config/Ardentix/Sonvelle.reg"));
}

void TestOPerateRegistry::restoresTheStoredQuality_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<int>("restored");
    QTest::newRow("1 is High") << QByteArray("\"Quality\"=dword:00000001\n") << HighQuality.code;
    // Codes 1, 2 and 3 map to High, Mid and Low; any other number, including the 0 read when
    // nothing is stored or the value is a string, maps to Low.
    QTest::newRow("2 is Mid") << QByteArray("\"Quality\"=dword:00000002\n") << MidQuality.code;
    QTest::newRow("3 is Low") << QByteArray("\"Quality\"=dword:00000003\n") << LowQuality.code;
    QTest::newRow("7 is Low") << QByteArray("\"Quality\"=dword:00000007\n") << LowQuality.code;
    QTest::newRow("nothing stored is Low") << QByteArray() << LowQuality.code;
    QTest::newRow("a string is Low") << QByteArray("\"Quality\"=\"2\"\n") << LowQuality.code;
}

void TestOPerateRegistry::restoresTheStoredQuality()
{
    QFETCH(QByteArray, values);
    QVERIFY(home_->writeSettings(sonvelleFile(values)));
    QTEST(restoredQuality(GetQuality()).code, "restored");
}

QTEST_GUILESS_MAIN(TestOPerateRegistry)
#include "tst_operateregistry.moc"
