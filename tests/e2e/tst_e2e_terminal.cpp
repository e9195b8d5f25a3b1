// Both programs on the command line: --version, and --help and messages in the terminal's
// language (Chinese for a Chinese locale, English for any other), whatever the locales the
// system has generated.
#include <QProcess>
#include <QTest>

class TestE2eTerminal : public QObject
{
    Q_OBJECT

    struct Run {
        // Stays -1 when the process did not exit normally, for example after being killed.
        int exitCode = -1;
        QString out, err;
    };

    // Runs a program to the end and returns its exit code with both output streams decoded as
    // UTF-8. LANG, LC_ALL, LC_MESSAGES and LANGUAGE are all removed before the given pairs are
    // added, so no locale variable from the test's own environment can outrank the one under test.
    static Run run(const QString& program, const QStringList& args,
                   const QList<std::pair<QString, QString>>& locale)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QLatin1String(name));
        for (const auto& [name, value] : locale)
            env.insert(name, value);
        // The offscreen platform lets the program start without any display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        // A run still going after 60 seconds is killed; its exit status is then not NormalExit, so
        // the returned exit code is -1.
        if (!p.waitForFinished(60000))
            p.kill();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void versionNamesTheProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::newRow("sonvelle") << QStringLiteral(SONVELLE_EXECUTABLE) << "sonvelle";
        QTest::newRow("sonvelle-encoder") << QStringLiteral(SONVELLE_ENCODER) << "sonvelle-encoder";
    }

    void versionNamesTheProgram()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        const Run r = run(program, {QStringLiteral("--version")}, {});
        QCOMPARE(r.exitCode, 0);
        // Standard output must be exactly the name, a space, the version and one newline, with
        // nothing on standard error.
        QCOMPARE(r.out, name + QStringLiteral(" 1.3.6\n"));
        QCOMPARE(r.err, QString());
    }

    void helpAndErrorsFollowTheLocale_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("usage");   // how --help begins
        QTest::addColumn<QString>("unknown"); // the message for an unknown option
        const QString recorder = QStringLiteral(SONVELLE_EXECUTABLE);
        const QString encoder = QStringLiteral(SONVELLE_ENCODER);
        for (const auto& [name, program] :
             {std::pair{"sonvelle", recorder}, std::pair{"sonvelle-encoder", encoder}}) {
            // Copies the current name and program into the lambda, so each row is bound to one
            // program; row names read like "sonvelle LANG=zh_CN.UTF-8".
            const auto row = [&, n = name, p = program](const char* variable, const char* locale,
                                                        const char* usage, const char* unknown) {
                QTest::addRow("%s %s=%s", n, variable, locale)
                    << p << QString::fromLatin1(variable) << QString::fromLatin1(locale)
                    << QString::fromUtf8(usage) << QString::fromUtf8(unknown);
            };
            row("LANG", "C.UTF-8", "Usage: ", "unknown option \"--nonsense\"");
            row("LANG", "en_GB.UTF-8", "Usage: ", "unknown option \"--nonsense\"");
            row("LANG", "zh_CN.UTF-8", "用法：", "未知选项“--nonsense”");
            row("LC_MESSAGES", "zh_CN.UTF-8", "用法：", "未知选项“--nonsense”");
            // zh_TW under LC_ALL expects the same simplified Chinese text, so any Chinese locale
            // gets the one Chinese translation.
            row("LC_ALL", "zh_TW.UTF-8", "用法：", "未知选项“--nonsense”");
            // An empty LANG is treated as no Chinese locale and expects English.
            row("LANG", "", "Usage: ", "unknown option \"--nonsense\"");
        }
    }

    void helpAndErrorsFollowTheLocale()
    {
        QFETCH(QString, program);
        QFETCH(QString, variable);
        QFETCH(QString, locale);
        QFETCH(QString, usage);
        QFETCH(QString, unknown);
        // Both runs below get only this one locale variable.
        const QList<std::pair<QString, QString>> env{{variable, locale}};
        const Run help = run(program, {QStringLiteral("--help")}, env);
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.startsWith(usage), qPrintable(help.out.left(80)));
        QVERIFY2(help.out.contains(QLatin1String("--version")), qPrintable(help.out));
        const Run wrong = run(program, {QStringLiteral("--nonsense")}, env);
        // An unknown option must exit with code 2 and name the option on standard error.
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY2(wrong.err.contains(unknown), qPrintable(wrong.err));
    }
};

QTEST_GUILESS_MAIN(TestE2eTerminal)
#include "tst_e2e_terminal.moc"
