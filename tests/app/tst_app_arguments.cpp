// The recorder's command line, and how a remote command runs as a hot key.
#include "app/ProgramArguments.h"
#include "platform/hotkeys/GlobalHotKeys.h"

#include <QTest>

using Mode = ProgramArguments::Mode;
Q_DECLARE_METATYPE(ProgramArguments::Mode)
Q_DECLARE_METATYPE(RemoteCommand)

class TestAppArguments : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<RemoteCommand>("command"); // Mode::Command
        QTest::addColumn<QString>("error");         // a part of the message, Mode::Error
        const auto R = RemoteCommand::Record;
        QTest::newRow("nothing") << QStringList{} << Mode::Window << R << "";
        QTest::newRow("Qt option with its value")
            << QStringList{"-platform", "xcb", "-style=Fusion", "--reverse"} << Mode::Window << R
            << "";
        QTest::newRow("--record") << QStringList{"--record"} << Mode::Command << R << "";
        QTest::newRow("--pause") << QStringList{"--pause"} << Mode::Command << RemoteCommand::Pause
                                 << "";
        QTest::newRow("--stop, Qt option") << QStringList{"-platform", "xcb", "--stop"}
                                           << Mode::Command << RemoteCommand::Stop << "";
        QTest::newRow("--toggle") << QStringList{"--toggle"} << Mode::Command
                                  << RemoteCommand::Toggle << "";
        QTest::newRow("the same twice")
            << QStringList{"--stop", "--stop"} << Mode::Command << RemoteCommand::Stop << "";
        QTest::newRow("--help") << QStringList{"--help"} << Mode::Help << R << "";
        QTest::newRow("--version") << QStringList{"--version"} << Mode::Version << R << "";
        QTest::newRow("--help wins over --version")
            << QStringList{"--version", "--help"} << Mode::Help << R << "";
        QTest::newRow("-h after a command")
            << QStringList{"--record", "-h"} << Mode::Help << R << "";
        QTest::newRow("unknown option")
            << QStringList{"--recrod"} << Mode::Error << R << "“--recrod”";
        QTest::newRow("single-dash command")
            << QStringList{"-record"} << Mode::Error << R << "“-record”";
        QTest::newRow("two commands")
            << QStringList{"--record", "--stop"} << Mode::Error << R << "--stop";
        QTest::newRow("stray argument") << QStringList{"a.wav"} << Mode::Error << R << "“a.wav”";
        QTest::newRow("Qt option without its value")
            << QStringList{"-platform"} << Mode::Error << R << "-platform";
        QTest::newRow("flag given a value")
            << QStringList{"-reverse=1"} << Mode::Error << R << "“-reverse=1”";
    }

    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(Mode, mode);
        QFETCH(QString, error);
        const ProgramArguments parsed = parseProgramArguments(args);
        QCOMPARE(parsed.mode, mode);
        if (mode == Mode::Command)
            QTEST(parsed.command, "command");
        QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
        QCOMPARE(parsed.error.isEmpty(), mode != Mode::Error);
    }

    void helpListsEveryCommand()
    {
        for (const QString& name : remoteCommandNames())
            QVERIFY2(programHelpText().contains(QStringLiteral("--") + name), qPrintable(name));
    }

    void commandRunsAsItsHotKey_data()
    {
        QTest::addColumn<RemoteCommand>("command");
        QTest::addColumn<bool>("idle");
        QTest::addColumn<HotKeyAction>("action");
        QTest::addColumn<bool>("startsRecorder"); // when none runs
        QTest::newRow("record") << RemoteCommand::Record << false << HotKeyAction::Record << true;
        QTest::newRow("pause") << RemoteCommand::Pause << false << HotKeyAction::Pause << false;
        QTest::newRow("stop") << RemoteCommand::Stop << true << HotKeyAction::Stop << false;
        QTest::newRow("toggle, idle")
            << RemoteCommand::Toggle << true << HotKeyAction::Record << true;
        QTest::newRow("toggle, recording")
            << RemoteCommand::Toggle << false << HotKeyAction::Stop << true;
    }

    void commandRunsAsItsHotKey()
    {
        QFETCH(RemoteCommand, command);
        QFETCH(bool, idle);
        QTEST(hotKeyActionFor(command, idle), "action");
        QTEST(remoteCommandStartsRecorder(command), "startsRecorder");
        QCOMPARE(remoteCommandFromName(remoteCommandName(command)), command);
    }
};

QTEST_GUILESS_MAIN(TestAppArguments)
#include "tst_app_arguments.moc"
