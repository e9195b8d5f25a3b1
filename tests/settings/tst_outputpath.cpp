/*
 * Checks where the default output file goes: beside the program folder when the user may write
 * there, otherwise in the user's music folder, and at startup at the stored path when one is
 * non-empty. Each test function builds its folders under a fresh TestHome, created in init and
 * released in cleanup. The helpers create the folders and files a case needs and test writability
 * as the operating system sees it. Each test first confirms its precondition, then compares what
 * defaultOutputFile or startupOutputPath returns.
 */
#include "TestHome.h"
#include "settings/OPerateRegistry.h"
#include "settings/OutputPath.h"

#include <QTest>

#include <memory>
#include <unistd.h>

namespace
{

bool makeFolder(const QString& path)
{
    // mkpath creates every missing parent as well and also returns true when the folder already
    // exists.
    return QDir().mkpath(path);
}

bool makeFile(const QString& path)
{
    // Creates an empty file or truncates an existing one; QFile closes it when it goes out of
    // scope.
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

bool mayWrite(const QString& path)
{
    // access with W_OK also fails for a path that does not exist, and for a path ending in '/'
    // that names a plain file, as in the "a file, not a folder" row; encodeName turns the path
    // into the local file-system encoding, so non-ASCII names reach the call intact.
    return access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

class TestOutputPath : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void besideTheProgramWhenItsFolderIsWritable_data();
    void besideTheProgramWhenItsFolderIsWritable();
    void inTheMusicFolderWhenTheProgramFolderIsNot_data();
    void inTheMusicFolderWhenTheProgramFolderIsNot();
    void inTheMusicFolderWhenTheUserMayNotWriteTheProgramFolder();
    void whichMusicFolder_data();
    void whichMusicFolder();
    void startupPrefersTheStoredPath_data();
    void startupPrefersTheStoredPath();

private:
    // Made anew in init for every test function, so each one starts from empty folders.
    std::unique_ptr<TestHome> home_;
};

void TestOutputPath::init()
{
    home_ = std::make_unique<TestHome>();
    // A test function stops here when its home could not be set up, before it touches any path.
    QVERIFY(home_->isValid());
}

void TestOutputPath::cleanup()
{
    home_.reset();
}

void TestOutputPath::besideTheProgramWhenItsFolderIsWritable_data()
{
    QTest::addColumn<QString>("suffix");
    // Both rows must give the same file, so a separator the caller already added must not be
    // doubled.
    QTest::newRow("with trailing separator") << QStringLiteral("/");
    QTest::newRow("without") << QString();
}

void TestOutputPath::besideTheProgramWhenItsFolderIsWritable()
{
    QFETCH(QString, suffix);
    // The space and the non-ASCII characters check that the folder name is neither split nor
    // re-encoded.
    const QString program = home_->filePath(QStringLiteral("Tools 工具"));
    QVERIFY(makeFolder(program));
    QCOMPARE(defaultOutputFile(program + suffix), program + QStringLiteral("/Sonvelle.wav"));
}

void TestOutputPath::inTheMusicFolderWhenTheProgramFolderIsNot_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("isFile");
    // Both program paths end in a separator; for the file row, chopped(1) strips it so that the
    // file "plain" is created and "plain/" then names a file as if it were a folder.
    QTest::newRow("missing folder") << QStringLiteral("gone/") << false;
    QTest::newRow("a file, not a folder") << QStringLiteral("plain/") << true;
}

void TestOutputPath::inTheMusicFolderWhenTheProgramFolderIsNot()
{
    QFETCH(QString, program);
    QFETCH(bool, isFile);
    const QString music = home_->filePath(QStringLiteral("Music"));
    QVERIFY(makeFolder(music));
    program = home_->filePath(program);
    if (isFile)
        QVERIFY(makeFile(program.chopped(1)));
    // Confirms the premise: if the path were writable, the comparison would be testing the other
    // branch.
    QVERIFY(!mayWrite(program));
    // No XDG_MUSIC_DIR is set here, so the expected folder is Music under the test home, as in the
    // "the usual one" row of whichMusicFolder.
    QCOMPARE(defaultOutputFile(program), music + QStringLiteral("/Sonvelle.wav"));
}

void TestOutputPath::inTheMusicFolderWhenTheUserMayNotWriteTheProgramFolder()
{
    // An installed copy: a folder owned by someone else that the user may only enter.
    const QString program = home_->filePath(QStringLiteral("usr/bin"));
    const QString music = home_->filePath(QStringLiteral("Tunes"));
    QVERIFY(makeFolder(program));
    QVERIFY(makeFolder(music));
    // Both usr and usr/bin lose every write bit and keep only read and enter for the owner and
    // others, so the program folder cannot be written through either level.
    QVERIFY(QFile::setPermissions(home_->filePath(QStringLiteral("usr")),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther));
    // Points the music folder at Tunes, so the result cannot match the usual Music folder by
    // chance.
    qputenv("XDG_MUSIC_DIR", music.toUtf8());

    // Root may write regardless of mode bits, so the write check and the call are made only while
    // user is in scope and valid.
    AsOrdinaryUser user;
    QVERIFY(user.isValid());
    QVERIFY(!mayWrite(program + u'/'));
    QCOMPARE(defaultOutputFile(program + u'/'), music + QStringLiteral("/Sonvelle.wav"));
}

void TestOutputPath::whichMusicFolder_data()
{
    QTest::addColumn<QString>("environment"); // XDG_MUSIC_DIR, relative to home
    QTest::addColumn<QByteArray>("userDirs"); // the desktop's user folders file
    QTest::addColumn<QStringList>("folders"); // folders that exist
    QTest::addColumn<QString>("expected");    // relative to home
    // The environment wins over the user folders file: Sound and Songs both exist, and Sound is
    // expected.
    QTest::newRow("from the environment")
        << QStringLiteral("Sound") << QByteArray("XDG_MUSIC_DIR=\"$HOME/Songs\"\n")
        << QStringList{"Sound", "Songs"} << QStringLiteral("Sound");
    QTest::newRow("from the user folders")
        << QString() << QByteArray("XDG_MUSIC_DIR=\"$HOME/Songs\"\n") << QStringList{"Songs"}
        << QStringLiteral("Songs");
    QTest::newRow("the usual one")
        << QString() << QByteArray() << QStringList{"Music"} << QStringLiteral("Music");
    // A named folder that does not exist is passed over, and with no user folders file the search
    // falls back to Music.
    QTest::newRow("environment names a missing folder")
        << QStringLiteral("Sound") << QByteArray() << QStringList{"Music"}
        << QStringLiteral("Music");
    // With no candidate folder at all, the file goes into the home itself; wrapping the expected
    // path in QDir in the test keeps the comparison free of a doubled separator.
    QTest::newRow("none: home") << QString() << QByteArray() << QStringList{} << QString();
}

void TestOutputPath::whichMusicFolder()
{
    QFETCH(QString, environment);
    QFETCH(QByteArray, userDirs);
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);
    for (const QString& folder : folders)
        QVERIFY(makeFolder(home_->filePath(folder)));
    // XDG_MUSIC_DIR is set only when the row names a folder, because qputenv with an empty value
    // would still leave the variable defined.
    if (!environment.isEmpty())
        qputenv("XDG_MUSIC_DIR", home_->filePath(environment).toUtf8());
    if (!userDirs.isEmpty()) {
        // The config folder may not exist yet; the row's "$HOME/Songs" is written unexpanded, and
        // the expected Songs under the test home shows that the code under test expands it.
        QVERIFY(makeFolder(home_->configHome()));
        QFile file(home_->configHome() + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(userDirs);
    }
    // This program folder does not exist, so every row goes down the music-folder branch.
    const QString notAFolder = home_->filePath(QStringLiteral("missing/"));
    QCOMPARE(defaultOutputFile(notAFolder),
             QDir(home_->filePath(expected)).filePath(QStringLiteral("Sonvelle.wav")));
}

void TestOutputPath::startupPrefersTheStoredPath_data()
{
    // store separates "nothing stored" from storing an empty string, which must also fall back.
    QTest::addColumn<bool>("store");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expectStored");
    QTest::newRow("nothing stored") << false << QString() << false;
    QTest::newRow("empty path stored") << true << QString() << false;
    // A stored path comes back as given, even though its folder does not exist and it ends in
    // .mp3.
    QTest::newRow("path stored") << true << QStringLiteral("/srv/a b/x.mp3") << true;
}

void TestOutputPath::startupPrefersTheStoredPath()
{
    QFETCH(bool, store);
    QFETCH(QString, stored);
    QFETCH(bool, expectStored);
    const QString program = home_->filePath(QStringLiteral("app/"));
    QVERIFY(makeFolder(program));
    // Only rows that set store write a value, so the first row leaves the setting absent.
    if (store)
        SetFilePath(stored);
    // program already ends in '/', so the fallback appends the file name without another
    // separator.
    QCOMPARE(startupOutputPath(program),
             expectStored ? stored : program + QStringLiteral("Sonvelle.wav"));
}

QTEST_GUILESS_MAIN(TestOutputPath)
#include "tst_outputpath.moc"
