/*
 * Tests the commands that start outside programs: help, the encoder, the sound settings panel, the
 * web site and the support mail link. writeFake creates shell scripts that log their name and
 * arguments, block reading a FIFO, and then log a done line. A test can therefore see that a
 * command has returned while its program still runs, then let the program finish with releaseFake.
 * init puts only the fakes' folder on PATH, clears the log and points the XDG data folders at
 * folders that don't exist. The lookup tests lay out their own folders per row. main starts an X
 * server before QApplication so the desktop opener has a display.
 */
#include "tests/harness/XServer.h"
#include "ui/ExternalPrograms.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ExternalPrograms;

// The desktop's opener, the encoder and the sound settings panels are replaced by fakes that
// log how they were started and then block until the test lets them go, so the test sees
// whether a command returns while the program it started still runs.
class TestExternalPrograms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void mailLinkIsEncoded();
    void commandStartsItsProgramWithoutWaiting_data();
    void commandStartsItsProgramWithoutWaiting();
    void encoderCommandPrefersTheUsersOwn_data();
    void encoderCommandPrefersTheUsersOwn();
    void firstInstalledSoundSettingsPanel_data();
    void firstInstalledSoundSettingsPanel();
    void missingProgramsGiveNoMessage();
    void helpIsFoundWhereInstalled_data();
    void helpIsFoundWhereInstalled();
    void helpLanguageFollowsTheLocale_data();
    void helpLanguageFollowsTheLocale();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    bool writeFake(const QString& file) const;
    bool writeFile(const QString& file) const;
    void useDataFolders(const QString& folders, const QString& home) const;
    QStringList log() const;
    bool releaseFake() const;

    QTemporaryDir dir_;
    QString programDirectory_;
};

namespace
{

// Each value chooses which click handler a row of commandStartsItsProgramWithoutWaiting calls.
enum class Click { Help, HelpPage, Encoder, CompanionEncoder, SoundSettings, WebSite, SupportMail };

// True when no modal dialog is active and no top-level widget is visible. The tests here create no
// windows of their own, so any visible one would have come from a command.
bool noMessageShown()
{
    if (QApplication::activeModalWidget())
        return false;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::none_of(widgets.begin(), widgets.end(), [](QWidget* w) { return w->isVisible(); });
}

} // namespace

Q_DECLARE_METATYPE(Click)

bool TestExternalPrograms::writeFake(const QString& file) const
{
    // Only shell built-ins: the fakes run with nothing else on PATH.
    const QByteArray script = "#!/bin/sh\n"
                              "printf '%s\\n' \"${0##*/}${*:+ $*}\" >> '" +
                              path("log").toUtf8() +
                              "'\n"
                              "read line < '" +
                              path("release").toUtf8() +
                              "'\n"
                              "printf 'done %s\\n' \"${0##*/}\" >> '" +
                              path("log").toUtf8() + "'\n";
    QFile fake(file);
    // Each step short-circuits: a failed folder creation, open, short write or permission change
    // makes the result false. Only the owner's execute bit is added.
    return QDir().mkpath(QFileInfo(file).path()) && fake.open(QIODevice::WriteOnly) &&
           fake.write(script) == script.size() &&
           fake.setPermissions(fake.permissions() | QFile::ExeOwner);
}

bool TestExternalPrograms::writeFile(const QString& file) const
{
    QFile page(file);
    // A help page only needs to exist as a non-empty file.
    return QDir().mkpath(QFileInfo(file).path()) && page.open(QIODevice::WriteOnly) &&
           page.write("<html></html>\n") > 0;
}

// The desktop's data folders (XDG_DATA_DIRS) and the user's (XDG_DATA_HOME), where installed
// help may be found.
void TestExternalPrograms::useDataFolders(const QString& folders, const QString& home) const
{
    // encodeName turns the paths into the local file-name encoding that the environment expects.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(folders));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
}

QStringList TestExternalPrograms::log() const
{
    QFile file(path("log"));
    // A missing log, which init deletes before each test, reads as an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline, so a log of one line gives a
    // list of one.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Lets a blocked fake finish: its read of the FIFO returns once a writer has opened it.
bool TestExternalPrograms::releaseFake() const
{
    const QByteArray fifo = QFile::encodeName(path("release"));
    int fd = -1;
    const bool opened = QTest::qWaitFor(
        [&] {
            // With O_NONBLOCK, opening a FIFO for writing fails while no reader has it open. The
            // loop therefore retries for up to 10 seconds until the fake has reached its read.
            fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            return fd >= 0;
        },
        10000);
    if (!opened)
        return false;
    // One newline is enough for the shell's read to return. Closing the FIFO afterwards lets the
    // next fake block again.
    const bool written = ::write(fd, "\n", 1) == 1;
    ::close(fd);
    return written;
}

void TestExternalPrograms::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Made once for all tests; every fake blocks on this one FIFO.
    QVERIFY(::mkfifo(QFile::encodeName(path("release")).constData(), 0600) == 0);
    // The program folder is passed with a trailing slash, as in every call to the commands below.
    // The space in its name checks that paths are not split.
    programDirectory_ = path("program dir") + u'/';
    // These fakes sit in bin, which init makes the only folder on PATH.
    for (const char* name : {"xdg-open", "pavucontrol", "gnome-control-center"})
        QVERIFY(writeFake(path("bin/") + QLatin1String(name)));
    // encoderPath and helpFileUrl decide where the fakes go, so the files sit exactly where the
    // code under test looks.
    QVERIFY(writeFake(encoderPath(programDirectory_)));
    QVERIFY(writeFake(path("companion dir/sonvelle-encoder")));
    QVERIFY(writeFile(helpFileUrl(programDirectory_).toLocalFile()));
    QVERIFY(writeFile(path("installed/share/sonvelle/help/en/index.html")));
    // installed/bin exists but holds nothing. For the HelpPage row, help is therefore found in the
    // installed share folder beside it rather than next to the program.
    QVERIFY(QDir().mkpath(path("installed/bin")));
}

void TestExternalPrograms::init()
{
    // Only the fakes' folder is on PATH, so no real program on the machine can be started.
    qputenv("PATH", QFile::encodeName(path("bin")));
    QFile::remove(path("log"));
    // The XDG data folders point at folders that don't exist, so help installed on the machine is
    // never found.
    useDataFolders(path("no data"), path("no data home"));
}

void TestExternalPrograms::mailLinkIsEncoded()
{
    // The quotes and spaces of the subject come out percent-encoded.
    QCOMPARE(supportMailUrl().toEncoded(),
             QByteArray("mailto:support@ardentix.com?subject=%22Sonvelle%20Questions%22"));
}

void TestExternalPrograms::commandStartsItsProgramWithoutWaiting_data()
{
    QTest::addColumn<Click>("click");
    QTest::addColumn<QString>("started");

    const QString helpUrl =
        QString::fromUtf8(QUrl::fromLocalFile(path("program dir/help.chm")).toEncoded());
    const QString pageUrl = QString::fromUtf8(
        QUrl::fromLocalFile(path("installed/share/sonvelle/help/en/index.html")).toEncoded());
    // The Help row passes zh_CN but still opens help.chm, because a help file beside the program
    // comes before any page.
    QTest::newRow("help file beside the program") << Click::Help << "xdg-open " + helpUrl;
    QTest::newRow("installed help page") << Click::HelpPage << "xdg-open " + pageUrl;
    QTest::newRow("encoder, no arguments") << Click::Encoder << "encoder";
    // With no user encoder beside the companion, the companion gets --window, -- and each
    // recording as its own argument. The log joins them with spaces, so the second path shows its
    // space.
    QTest::newRow("no encoder: ours, with the recordings")
        << Click::CompanionEncoder << "sonvelle-encoder --window -- /rec/a1.wav /rec/b 2.wav";
    QTest::newRow("sound settings") << Click::SoundSettings << "pavucontrol";
    QTest::newRow("web site") << Click::WebSite << "xdg-open https://www.ardentix.com/";
    QTest::newRow("support mail")
        << Click::SupportMail
        << "xdg-open "
           "mailto:support@ardentix.com?subject=%22Sonvelle%20Questions%22";
}

void TestExternalPrograms::commandStartsItsProgramWithoutWaiting()
{
    QFETCH(Click, click);
    QFETCH(QString, started);

    switch (click) {
    case Click::Help:
        Help2Click(programDirectory_, QStringLiteral("zh_CN"));
        break;
    case Click::HelpPage:
        Help2Click(path("installed/bin/"), QStringLiteral("en"));
        break;
    case Click::Encoder:
        // Only the user's encoder lies beside programDirectory_, and it starts with no arguments
        // even though a recording is passed.
        WavMp31Click(programDirectory_, {"/rec/a1.wav"});
        break;
    case Click::CompanionEncoder:
        WavMp31Click(path("companion dir/"), {"/rec/a1.wav", "/rec/b 2.wav"});
        break;
    case Click::SoundSettings:
        AudioProperty1Click();
        break;
    case Click::WebSite:
        Website1Click();
        break;
    case Click::SupportMail:
        Support1Click();
        break;
    }

    // The command has returned; its program has started and is still blocked.
    QTRY_COMPARE_WITH_TIMEOUT(log(), QStringList{started}, 10000);
    QVERIFY(noMessageShown());
    QVERIFY(releaseFake());
    // section takes the first word, the program's name, to match the done line the fake writes.
    const QString done = "done " + started.section(u' ', 0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(log(), (QStringList{started, done}), 10000);
}

void TestExternalPrograms::encoderCommandPrefersTheUsersOwn_data()
{
    QTest::addColumn<QStringList>("beside");  // programs in the program directory
    QTest::addColumn<QStringList>("onPath");  // programs on PATH
    QTest::addColumn<QString>("startedFrom"); // "beside", "path" or "" for nothing
    QTest::addColumn<QStringList>("arguments");

    const QStringList window{"--window", "--", "/rec/a1.wav"};
    // When both lie beside the program, the user's encoder wins and gets no arguments.
    QTest::newRow("both beside") << QStringList{"encoder", "sonvelle-encoder"} << QStringList{}
                                 << "beside" << QStringList{};
    QTest::newRow("own beside, ours on PATH")
        << QStringList{"encoder"} << QStringList{"sonvelle-encoder"} << "beside" << QStringList{};
    // The companion beside the program comes before the same program on PATH.
    QTest::newRow("ours beside and on PATH")
        << QStringList{"sonvelle-encoder"} << QStringList{"sonvelle-encoder"} << "beside" << window;
    QTest::newRow("ours on PATH only")
        << QStringList{} << QStringList{"sonvelle-encoder"} << "path" << window;
    // A user encoder found only on PATH is not started, and nothing else is started either.
    QTest::newRow("own on PATH does not count")
        << QStringList{} << QStringList{"encoder"} << "" << QStringList{};
    QTest::newRow("none") << QStringList{} << QStringList{} << "" << QStringList{};
}

void TestExternalPrograms::encoderCommandPrefersTheUsersOwn()
{
    QFETCH(QStringList, beside);
    QFETCH(QStringList, onPath);
    QFETCH(QString, startedFrom);
    QFETCH(QStringList, arguments);

    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // The folders carry the row's tag, so rows never share fakes.
    const QString folders[] = {path("encoders beside " + tag), path("encoders path " + tag)};
    for (const QString& name : beside)
        QVERIFY(writeFake(folders[0] + u'/' + name));
    for (const QString& name : onPath)
        QVERIFY(writeFake(folders[1] + u'/' + name));
    // Only the second folder is on PATH, so each encoder is found in exactly one place.
    qputenv("PATH", QFile::encodeName(folders[1]));

    const std::optional<Command> command = encoderCommand(folders[0] + u'/', {"/rec/a1.wav"});
    QCOMPARE(command.has_value(), !startedFrom.isEmpty());
    if (!command)
        return;
    // startedFrom "path" selects the PATH folder; "beside" selects the program folder.
    QCOMPARE(QFileInfo(command->program).path(), folders[startedFrom == u"path" ? 1 : 0]);
    QCOMPARE(command->arguments, arguments);
}

void TestExternalPrograms::firstInstalledSoundSettingsPanel_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("commandLine");

    // The panels are tried in a fixed order: pavucontrol, then gnome-control-center with sound,
    // then systemsettings with kcm_pulseaudio. The listing order within a row doesn't matter, as
    // the GNOME and KDE row shows.
    QTest::newRow("all three") << QStringList{"pavucontrol", "gnome-control-center",
                                              "systemsettings"}
                               << QStringList{"pavucontrol"};
    QTest::newRow("GNOME and KDE") << QStringList{"systemsettings", "gnome-control-center"}
                                   << QStringList{"gnome-control-center", "sound"};
    QTest::newRow("KDE only") << QStringList{"systemsettings"}
                              << QStringList{"systemsettings", "kcm_pulseaudio"};
    QTest::newRow("none") << QStringList{} << QStringList{};
}

void TestExternalPrograms::firstInstalledSoundSettingsPanel()
{
    QFETCH(QStringList, installed);
    QFETCH(QStringList, commandLine);

    const QString bin = path(QStringLiteral("panels-") + QTest::currentDataTag());
    QVERIFY(QDir().mkpath(bin));
    for (const QString& name : installed)
        QVERIFY(writeFake(bin + u'/' + name));
    qputenv("PATH", QFile::encodeName(bin));

    const std::optional<Command> found = soundSettingsCommand();
    QStringList foundLine;
    if (found)
        foundLine << QFileInfo(found->program).fileName() << found->arguments;
    QCOMPARE(foundLine, commandLine);
    if (found)
        QCOMPARE(QFileInfo(found->program).path(), bin);
}

void TestExternalPrograms::missingProgramsGiveNoMessage()
{
    // PATH names a folder that doesn't exist, so no program can be found.
    qputenv("PATH", QFile::encodeName(path("empty")));
    // Neither the encoder, the sound panel nor the help finds anything. Each must return quietly
    // with no message shown, and the empty log shows that no fake ran.
    WavMp31Click(path("nowhere") + u'/', {"/rec/a1.wav"});
    AudioProperty1Click();
    Help2Click(path("nowhere") + u'/', QStringLiteral("zh_CN"));
    QVERIFY(noMessageShown());
    QVERIFY(log().isEmpty());
}

// Where the help is looked for, in order. Each row lays out its own program folder (prefix/bin),
// installation (prefix/share), desktop data folders (data) and user data folder (home).
void TestExternalPrograms::helpIsFoundWhereInstalled_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("found"); // empty: nothing

    const QString zh = QStringLiteral("sonvelle/help/zh_CN/index.html");
    const QString en = QStringLiteral("sonvelle/help/en/index.html");
    const QString installed = QStringLiteral("prefix/share/");
    // help.chm beside the program wins over both the installation and the data folders.
    QTest::newRow("help.chm beside the program first")
        << QStringList{"prefix/bin/help.chm", installed + zh, "data/" + zh} << "zh_CN"
        << "prefix/bin/help.chm";
    QTest::newRow("Chinese page of the installation")
        << QStringList{installed + zh, installed + en} << "zh_CN" << installed + zh;
    QTest::newRow("English page of the installation")
        << QStringList{installed + zh, installed + en} << "en" << installed + en;
    // When the page in the asked language is missing, the other language's page is used.
    QTest::newRow("other language when the page is missing")
        << QStringList{installed + en} << "zh_CN" << installed + en;
    // The installation's page in the other language comes before a matching page in a data folder.
    QTest::newRow("installation before the data folders")
        << QStringList{installed + en, "data/" + zh} << "zh_CN" << installed + en;
    QTest::newRow("desktop's data folder") << QStringList{"data/" + zh, "data/" + en} << "zh_CN"
                                           << "data/" + zh;
    QTest::newRow("user's data folder") << QStringList{"home/" + en} << "en"
                                        << "home/" + en;
    // Here index.html is a folder holding a file, so it doesn't count as a page and nothing is
    // found.
    QTest::newRow("a folder where the page should be")
        << QStringList{installed + "sonvelle/help/zh_CN/index.html/x"} << "zh_CN" << QString();
    QTest::newRow("nothing anywhere") << QStringList{} << "zh_CN" << QString();
}

void TestExternalPrograms::helpIsFoundWhereInstalled()
{
    QFETCH(QStringList, files);
    QFETCH(QString, language);
    QFETCH(QString, found);

    const QString root = path(QStringLiteral("help-") + QTest::currentDataTag()) + u'/';
    // prefix/bin always exists because helpUrl is given that folder. The installed pages lie under
    // prefix/share beside it.
    QVERIFY(QDir().mkpath(root + "prefix/bin"));
    for (const QString& file : files)
        QVERIFY(writeFile(root + file));
    // data stands for the desktop's data folders and home for the user's, matching the rows'
    // prefixes.
    useDataFolders(root + "data", root + "home");

    const std::optional<QUrl> url = helpUrl(root + "prefix/bin/", language);
    QCOMPARE(url.has_value(), !found.isEmpty());
    if (url)
        QCOMPARE(url->toLocalFile(), root + found);
}

void TestExternalPrograms::helpLanguageFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("Simplified Chinese") << "zh_CN"
                                        << "zh_CN";
    // Traditional Chinese also gets the zh_CN help. German and C, like any locale that is not
    // Chinese, get en.
    QTest::newRow("Traditional Chinese") << "zh_TW"
                                         << "zh_CN";
    QTest::newRow("English") << "en_GB"
                             << "en";
    QTest::newRow("German") << "de_DE"
                            << "en";
    QTest::newRow("C") << "C"
                       << "en";
}

void TestExternalPrograms::helpLanguageFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QCOMPARE(helpLanguage(QLocale(locale)), language);
}

// The desktop's opener is only used on a real display, so the test brings its own.
int main(int argc, char** argv)
{
    XServer display;
    QString error;
    // Without a display no test runs, and the program exits with 1 after logging why.
    if (!display.start(&error)) {
        qCritical("No X display for the test: %s", qPrintable(error));
        return 1;
    }
    qputenv("DISPLAY", display.display().toUtf8());
    // The xcb platform is forced, and the Wayland display and X authority are unset. The
    // application and the programs it starts, which inherit this environment, then use only the
    // test's own display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XAUTHORITY");
    // QApplication is built only after the environment is set, since it picks its platform when it
    // is constructed.
    QApplication app(argc, argv);
    TestExternalPrograms test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_external_programs.moc"
