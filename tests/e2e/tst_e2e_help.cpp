// The real program installed with its help (the program in bin/, the help in
// share/sonvelle/help): F1 released in its window opens the help page with the desktop's opener.
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/HelpPage.h"
#include "tests/harness/SettingsFile.h"
#include "tests/harness/XServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace
{

// True only when the whole text is written and the owner may run the file; a failed open or a
// short write returns false before the permission is touched.
bool writeExecutable(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
           file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Copies every file below from to the same relative path under to, making folders on the way; it
// stops at the first failure, and QFile::copy fails on a target that already exists.
bool copyFolder(const QString& from, const QString& to)
{
    bool ok = QDir().mkpath(to);
    QDirIterator entries(from, QDir::Files, QDirIterator::Subdirectories);
    while (ok && entries.hasNext()) {
        const QString source = entries.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        ok = QDir().mkpath(QFileInfo(target).path()) && QFile::copy(source, target);
    }
    return ok;
}

} // namespace

// A test with only its own X server, and no sound server or session bus set up.
class TestE2eHelp : public QObject
{
    Q_OBJECT

    XServer x;
    QTemporaryDir opener; // bin/xdg-open, a fake that logs what it is asked to open

    // One line per call of the fake opener; no log yet means that nothing has been opened.
    QStringList opened() const
    {
        QFile log(opener.filePath(QStringLiteral("log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(x.start(&error), qPrintable(error));
        QVERIFY(QDir().mkpath(opener.filePath(QStringLiteral("bin"))));
        // The fake appends its arguments, joined by spaces, as one line to the log, whose path is
        // written into the script in quotes.
        QVERIFY(writeExecutable(opener.filePath(QStringLiteral("bin/xdg-open")),
                                "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" +
                                    QFile::encodeName(opener.filePath(QStringLiteral("log"))) +
                                    "'\n"));
    }

    void cleanupTestCase() { x.stop(); }

    // In the window's language, whatever the desktop's.
    void f1OpensTheInstalledHelp_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("page");
        QTest::newRow("中文") << QByteArray() << QStringLiteral("zh_CN/index.html");
        QTest::newRow("English") << QByteArray("\"Language\"=\"en\"")
                                 << QStringLiteral("en/index.html");
    }

    void f1OpensTheInstalledHelp()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, page);
        // The log is removed so that an earlier row's open does not count here.
        QFile::remove(opener.filePath(QStringLiteral("log")));
        QProcessEnvironment env = x.environment();
        // A socket path that does not exist, so the program reaches no sound server.
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
        // The fake's folder goes first in PATH, so a call to xdg-open finds the fake.
        env.insert(QStringLiteral("PATH"),
                   opener.filePath(QStringLiteral("bin:")) + env.value(QStringLiteral("PATH")));
        AppUnderTest app(env);
        // No help anywhere else: the desktop's and the user's data folders are empty.
        app.environment().insert(QStringLiteral("XDG_DATA_DIRS"),
                                 app.home() + QStringLiteral("/no-data"));
        app.environment().insert(QStringLiteral("XDG_DATA_HOME"),
                                 app.home() + QStringLiteral("/.local/share"));

        // The installed layout, started through a launcher where the harness starts programs.
        const QString prefix = app.programDirectory();
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("bin")));
        QVERIFY(QFile::copy(QStringLiteral(SONVELLE_EXECUTABLE),
                            prefix + QStringLiteral("bin/sonvelle")));
        QVERIFY(copyFolder(QStringLiteral(SONVELLE_HELP_DIR),
                           prefix + QStringLiteral("share/sonvelle/help")));
        // exec replaces the shell, so the process the harness started runs the program from bin/,
        // with its arguments passed on unchanged.
        QVERIFY(writeExecutable(prefix + QStringLiteral("sonvelle"),
                                "#!/bin/sh\nexec \"$(dirname \"$0\")/bin/sonvelle\" \"$@\"\n"));
        QVERIFY(writeSettingsFile(app.home(), settings));
        QVERIFY(app.start());
        // --sync waits until the window has the focus, so F1 goes to it.
        app.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), app.windowId()});

        app.key(QStringLiteral("F1"));
        QVERIFY(waitUntil([&] { return !opened().isEmpty(); }));
        // Exactly one open for one F1.
        QCOMPARE(opened().size(), 1);
        const QUrl url(opened().constFirst());
        QVERIFY2(url.isLocalFile(), qPrintable(url.toString()));
        // The page must be the one under the installed prefix, in the row's language folder.
        QCOMPARE(url.toLocalFile(), prefix + QStringLiteral("share/sonvelle/help/") + page);
        const QStringList faults = helpPageFaults(url.toLocalFile());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestE2eHelp)
#include "tst_e2e_help.moc"
