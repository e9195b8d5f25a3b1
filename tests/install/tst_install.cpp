// What `cmake --install` puts down, in a prefix of the test's own: the program, its menu
// entry, its icon in every size, its AppStream metadata, its help pages and manual pages,
// checked by the desktop's own validators and against each other.
#include "tests/harness/HelpPage.h"
#include "tests/install/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The desktop entry, the metainfo file and the icon files are all named after this id, and the
// entry's Icon key must equal it.
const QString appId = QStringLiteral("com.ardentix.Sonvelle");

// exitCode stays -1 when the tool is missing, times out or crashes, so any check for exit code 0
// fails and output says why.
struct Finished {
    int exitCode = -1;
    QString output; // standard output and error together
};

// Looks the program up on PATH first; a program given as a path to an executable file, such as an
// installed binary, is run as it stands.
Finished runTool(const QString& program, const QStringList& args, int timeoutMs = 120000)
{
    Finished result;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty() && !QFileInfo(program).isExecutable()) {
        result.output = program + QStringLiteral(" is not installed (see scripts/deps)");
        return result;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESTDIR")); // the prefix alone says where files go
    process.setProcessEnvironment(env);
    // Standard error is merged into the output, so validator messages written there show in
    // failure messages and count in the isEmpty checks.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path.isEmpty() ? program : path, args);
    // On timeout the process is killed and waited for, so nothing is left running after the test,
    // and exitCode stays -1.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.output = program + QStringLiteral(" did not finish");
        return result;
    }
    // Trimmed so that a bare trailing newline does not count as output in the isEmpty checks
    // further down.
    result.output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // A crash leaves exitCode at -1 rather than taking whatever code the process reports.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

} // namespace

// The whole suite shares one prefix: initTestCase installs into it once and every later slot only
// reads from it. If the install fails, QtTest runs none of the other slots.
class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir prefix;

    // Joins a path relative to the install prefix, e.g. "bin/sonvelle" becomes
    // "<prefix>/bin/sonvelle".
    QString installed(const QString& relative) const { return prefix.filePath(relative); }
    QString desktopEntry() const
    {
        return installed(QStringLiteral("share/applications/") + appId +
                         QStringLiteral(".desktop"));
    }
    QString metainfo() const
    {
        return installed(QStringLiteral("share/metainfo/") + appId +
                         QStringLiteral(".metainfo.xml"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(prefix.isValid());
        // Installs the configured build directory into the temporary prefix, with a timeout of 120
        // s.
        const Finished install =
            runTool(QStringLiteral(SONVELLE_CMAKE),
                    {QStringLiteral("--install"), QStringLiteral(SONVELLE_BUILD_DIR),
                     QStringLiteral("--prefix"), prefix.path()});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    }

    void programIsInstalledRunnable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("recorder") << QStringLiteral("sonvelle");
        // Beside the recorder, where its Wav->Mp3 command finds it.
        QTest::newRow("encoder") << QStringLiteral("sonvelle-encoder");
    }

    void programIsInstalledRunnable()
    {
        QFETCH(QString, name);
        const QFileInfo program(installed(QStringLiteral("bin/") + name));
        QVERIFY2(program.isFile(), qPrintable(program.filePath()));
        QVERIFY(program.isExecutable());
    }

    void installedEncoderRuns()
    {
        // Runs the installed copy by its full path, not the one in the build directory.
        const Finished help =
            runTool(installed(QStringLiteral("bin/sonvelle-encoder")), {QStringLiteral("--help")});
        QVERIFY2(help.exitCode == 0, qPrintable(help.output));
        QVERIFY(help.output.contains(QLatin1String("--format")));
    }

    void desktopEntryValidates()
    {
        const Finished check = runTool(QStringLiteral("desktop-file-validate"), {desktopEntry()});
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
        // Exit code 0 alone is not enough: any printed message fails the test.
        QVERIFY2(check.output.isEmpty(), qPrintable(check.output)); // not even a hint
    }

    void desktopEntryStartsTheInstalledProgram()
    {
        // Only the plain Name key matches here; localised Name[...] keys are separate keys.
        QCOMPARE(desktopEntryValue(desktopEntry(), QStringLiteral("Name")),
                 QStringLiteral("Vexa 录音机"));
        const QString exec = desktopEntryValue(desktopEntry(), QStringLiteral("Exec"));
        // Only the first word of Exec is checked, e.g. "sonvelle --record" gives "sonvelle", which
        // must be an executable under the prefix's bin/.
        QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + exec.section(QLatin1Char(' '), 0, 0)))
                    .isExecutable());
        QCOMPARE(desktopEntryValue(desktopEntry(), QStringLiteral("Icon")), appId);
        // Categories is a semicolon list that usually ends with one; SkipEmptyParts drops the
        // empty piece after it.
        const QStringList categories =
            desktopEntryValue(desktopEntry(), QStringLiteral("Categories"))
                .split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const char* category : {"AudioVideo", "Audio", "Recorder"})
            QVERIFY2(categories.contains(QLatin1String(category)), category);
    }

    // A launcher or dock offers Record and Stop, sent to the running recorder.
    void desktopActionsSendTheCommands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("exec");
        QTest::newRow("record") << "record"
                                << "录音"
                                << "sonvelle --record";
        QTest::newRow("stop") << "stop"
                              << "停止"
                              << "sonvelle --stop";
    }

    void desktopActionsSendTheCommands()
    {
        QFETCH(QString, action);
        // Every action id must appear in Actions and have a group of its own named "Desktop Action
        // <id>".
        const QStringList actions = desktopEntryValue(desktopEntry(), QStringLiteral("Actions"))
                                        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QVERIFY2(actions.contains(action), qPrintable(actions.join(u';')));
        const QString group = QStringLiteral("Desktop Action ") + action;
        // QTEST compares against the current row's column of that name.
        QTEST(desktopEntryValue(desktopEntry(), QStringLiteral("Name"), group), "name");
        QTEST(desktopEntryValue(desktopEntry(), QStringLiteral("Exec"), group), "exec");
    }

    void installedRecorderListsItsCommands()
    {
        const Finished help =
            runTool(installed(QStringLiteral("bin/sonvelle")), {QStringLiteral("--help")});
        QVERIFY2(help.exitCode == 0, qPrintable(help.output));
        // Each command-line option must appear in the installed recorder's --help text.
        for (const char* option : {"--record", "--pause", "--stop", "--toggle"})
            QVERIFY2(help.output.contains(QLatin1String(option)), qPrintable(help.output));
    }

    // --no-net keeps the validator from reaching out to check remote URLs, so the result depends
    // only on the file.
    void metainfoValidates()
    {
        // Strict: infos and warnings fail too; only pedantic remarks pass.
        const Finished check =
            runTool(QStringLiteral("appstreamcli"),
                    {QStringLiteral("validate"), QStringLiteral("--no-net"),
                     QStringLiteral("--strict"), QStringLiteral("--explain"), metainfo()});
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    }

    void metainfoLaunchesTheInstalledEntry()
    {
        QFile file(metainfo());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch launchable =
            QRegularExpression(
                QStringLiteral("<launchable type=\"desktop-id\">([^<]+)</launchable>"))
                .match(xml);
        QVERIFY(launchable.hasMatch());
        // The launchable desktop id must be the entry's file name: joined to share/applications it
        // must give exactly the installed entry's path.
        QCOMPARE(installed(QStringLiteral("share/applications/") + launchable.captured(1)),
                 desktopEntry());
        QVERIFY(xml.contains(QStringLiteral("<screenshot type=\"default\">")));
    }

    void iconIsInstalledInEverySize_data()
    {
        QTest::addColumn<int>("size");
        // addRow formats each row name as, for example, "48x48".
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", size, size) << size;
    }

    void iconIsInstalledInEverySize()
    {
        QFETCH(int, size);
        // Both %1 placeholders take the size, e.g. share/icons/hicolor/48x48/apps/<appId>.png.
        const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) +
                                       appId + QStringLiteral(".png"));
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        // The picture must have exactly the size its directory names, not merely load.
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel()); // round corners on any panel colour
    }

    void scalableIconIsInstalled()
    {
        QFile svg(installed(QStringLiteral("share/icons/hicolor/scalable/apps/") + appId +
                            QStringLiteral(".svg")));
        QVERIFY2(svg.open(QIODevice::ReadOnly), qPrintable(svg.fileName()));
        // Reads the whole file and looks only for the SVG namespace on the root element.
        QVERIFY(svg.readAll().contains("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    }

    void helpPageIsInstalledWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Simplified Chinese") << "zh_CN";
        QTest::newRow("English") << "en";
    }

    void helpPageIsInstalledWhole()
    {
        QFETCH(QString, language);
        const QString page =
            installed(QStringLiteral("share/sonvelle/help/%1/index.html").arg(language));
        // The page passes only when helpPageFaults reports nothing; each fault goes on its own
        // line of the failure message.
        const QStringList faults = helpPageFaults(page);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void helpPicturesAreInstalled()
    {
        const QDir pictures(installed(QStringLiteral("share/sonvelle/help/images")));
        const QStringList names = pictures.entryList({QStringLiteral("*.png")}, QDir::Files);
        // The named pictures must be present; the next loop then checks that every PNG in the
        // directory loads, named or not.
        for (const char* name : {"window.png", "skin-winxp.png", "skin-macos.png",
                                 "skin-deepblue.png", "skin-blueglass.png", "skin-protein.png"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
        for (const QString& name : names)
            QVERIFY2(!QImage(pictures.filePath(name)).isNull(), qPrintable(name));
    }

    void manualPageIsInstalled_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("sonvelle") << "sonvelle";
        QTest::newRow("sonvelle-encoder") << "sonvelle-encoder";
    }

    // Compressed as Debian has manual pages, and free of mistakes mandoc points out.
    void manualPageIsInstalled()
    {
        QFETCH(QString, program);
        const QString page = installed(QStringLiteral("share/man/man1/%1.1.gz").arg(program));
        // gzip -dc writes the decompressed page to output; a missing or damaged file gives a
        // nonzero exit code.
        const Finished text = runTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), page});
        QVERIFY2(text.exitCode == 0, qPrintable(text.output));
        // Man source writes a hyphen as \-, so for "sonvelle-encoder" the text searched for is
        // ".SH NAME\nsonvelle\-encoder \- ". The replace works on a copy, so program stays
        // unchanged.
        QVERIFY(text.output.contains(QStringLiteral(".SH NAME\n") +
                                     QString(program).replace(u'-', QStringLiteral("\\-")) +
                                     QStringLiteral(" \\- ")));
        // mandoc lints at style level; the page must give both exit code 0 and no output at all.
        const Finished lint = runTool(QStringLiteral("mandoc"),
                                      {QStringLiteral("-T"), QStringLiteral("lint"),
                                       QStringLiteral("-W"), QStringLiteral("style"), page});
        QVERIFY2(lint.exitCode == 0 && lint.output.isEmpty(), qPrintable(lint.output));
    }

    // The Debian package cpack makes of the same install, made once: it holds a copyright file
    // and a changelog, and Debian's lintian finds neither an error nor a warning in it.
    void packageIsLintianClean()
    {
        // A separate temporary directory keeps the package out of the install prefix, and it is
        // removed when the test ends.
        QTemporaryDir out;
        QVERIFY(out.isValid());
        // Builds the package from the build directory's CPack config with a 300 s timeout, longer
        // than the default.
        const Finished cpack = runTool(QStringLiteral(SONVELLE_CPACK),
                                       {QStringLiteral("--config"),
                                        QStringLiteral(SONVELLE_BUILD_DIR "/CPackConfig.cmake"),
                                        QStringLiteral("-B"), out.path()},
                                       300000);
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
        const QStringList debs = QDir(out.path()).entryList({QStringLiteral("sonvelle_*.deb")});
        // Exactly one package must match, so the path used below is not ambiguous.
        QCOMPARE(debs.size(), 1);
        const QString deb = out.filePath(debs.front());
        // dpkg-deb -c lists the archive with paths starting "./", which is why the expected paths
        // carry that prefix.
        const Finished contents = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
        for (const char* doc :
             {"./usr/share/doc/sonvelle/copyright", "./usr/share/doc/sonvelle/changelog.gz"})
            QVERIFY2(contents.output.contains(QLatin1String(doc)), doc);
        const Finished lint =
            runTool(QStringLiteral("lintian"),
                    {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), deb}, 300000);
        // --fail-on error,warning makes lintian exit nonzero on warnings too, not only on errors.
        QVERIFY2(lint.exitCode == 0, qPrintable(lint.output));
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
