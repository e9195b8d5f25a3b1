// The recorder's command line, and how a remote command runs as a hot key.
#include "app/ProgramArguments.h"
#include "platform/hotkeys/GlobalHotKeys.h"

#include <QTest>

using Mode = ProgramArguments::Mode;
// Registered so that QTest columns of these types can be added and fetched.
Q_DECLARE_METATYPE(ProgramArguments::Mode)
Q_DECLARE_METATYPE(RemoteCommand)

class TestAppArguments : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the arguments, the expected mode, and the command, which is compared only in
    // Mode::Command. It also gives a piece that the error message must contain.
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<RemoteCommand>("command"); // Mode::Command
        QTest::addColumn<QString>("error");         // a part of the message, Mode::Error
        // R fills the command column in rows where the command is not compared.
        const auto R = RemoteCommand::Record;
        QTest::newRow("nothing") << QStringList{} << Mode::Window << R << "";
        // Qt's own options are skipped. -platform takes the next argument as its value, so xcb is
        // not a stray argument, and -style=Fusion carries its value inline.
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
        // Repeating one command is accepted, while two different commands are an error that names
        // the second.
        QTest::newRow("the same twice")
            << QStringList{"--stop", "--stop"} << Mode::Command << RemoteCommand::Stop << "";
        QTest::newRow("--help") << QStringList{"--help"} << Mode::Help << R << "";
        QTest::newRow("--version") << QStringList{"--version"} << Mode::Version << R << "";
        // Help takes precedence over version and over a command, whatever the order.
        QTest::newRow("--help wins over --version")
            << QStringList{"--version", "--help"} << Mode::Help << R << "";
        QTest::newRow("-h after a command")
            << QStringList{"--record", "-h"} << Mode::Help << R << "";
        QTest::newRow("unknown option")
            << QStringList{"--recrod"} << Mode::Error << R << "“--recrod”";
        // Commands need two dashes; a single dash makes the argument an unknown one, quoted in the
        // message.
        QTest::newRow("single-dash command")
            << QStringList{"-record"} << Mode::Error << R << "“-record”";
        QTest::newRow("two commands")
            << QStringList{"--record", "--stop"} << Mode::Error << R << "--stop";
        QTest::newRow("stray argument") << QStringList{"a.wav"} << Mode::Error << R << "“a.wav”";
        QTest::newRow("Qt option without its value")
            << QStringList{"-platform"} << Mode::Error << R << "-platform";
        // A Qt flag that takes no value is rejected when given one with =.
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
        // An empty piece is contained in any message, so the next line does the real check that a
        // message appears only in Mode::Error.
        QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
        QCOMPARE(parsed.error.isEmpty(), mode != Mode::Error);
    }

    void helpListsEveryCommand()
    {
        // Ties the help text to remoteCommandNames: each name must appear with a leading -- there.
        for (const QString& name : remoteCommandNames())
            QVERIFY2(programHelpText().contains(QStringLiteral("--") + name), qPrintable(name));
    }

    void commandRunsAsItsHotKey_data()
    {
        QTest::addColumn<RemoteCommand>("command");
        QTest::addColumn<bool>("idle");
        QTest::addColumn<HotKeyAction>("action");
        QTest::addColumn<bool>("startsRecorder"); // when none runs
        // The idle column matters only for Toggle, which maps to Record when idle and to Stop
        // while recording. Only record and toggle start a recorder when none runs.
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
        // The round trip through the name checks that each command's name leads back to that same
        // command.
        QCOMPARE(remoteCommandFromName(remoteCommandName(command)), command);
    }

    // --for and --at, with the commands they go with, and as the action's parameter on the
    // bus; a parameter that is not well formed runs nothing.
    void timedOptions_data()
    {
        // A forSeconds of -1 and an at of "" mean the option is absent. They are matched against
        // value_or(-1) and an empty string below.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<qint64>("forSeconds"); // -1: none
        QTest::addColumn<QString>("at");        // "": none
        QTest::addColumn<QString>("error");     // "": parsed
        QTest::newRow("--for") << QStringList{"--record", "--for", "90s"} << qint64(90) << ""
                               << "";
        // 1h30m reads as 5400 seconds, and 14:30 is completed to 14:30:00.
        QTest::newRow("--for=, --at=")
            << QStringList{"--record", "--for=1h30m", "--at=14:30"} << qint64(5400) << "14:30:00"
            << "";
        QTest::newRow("--at before the command")
            << QStringList{"--at", "07:05:09", "--record"} << qint64(-1) << "07:05:09"
            << "";
        QTest::newRow("--toggle --for")
            << QStringList{"--toggle", "--for", "45m"} << qint64(2700) << ""
            << "";
        // --split alone parses as a command with neither timed option.
        QTest::newRow("--split") << QStringList{"--split"} << qint64(-1) << ""
                                 << "";
        // A zero duration is refused; the expected pieces are the parser's own message texts.
        QTest::newRow("bad duration") << QStringList{"--record", "--for", "0"} << qint64(-1) << ""
                                      << "--for 的时长“0”";
        QTest::newRow("bad time") << QStringList{"--record", "--at", "9"} << qint64(-1) << ""
                                  << "--at 的时刻“9”";
        QTest::newRow("missing value") << QStringList{"--record", "--at"} << qint64(-1) << ""
                                       << "--at 后面缺少值";
        // --for goes only with --record or --toggle, and --at only with --record; any other
        // pairing is an error.
        QTest::newRow("--for alone") << QStringList{"--for", "5"} << qint64(-1) << ""
                                     << "--for 只能与 --record 或 --toggle 一起使用";
        QTest::newRow("--at with --toggle")
            << QStringList{"--toggle", "--at", "12:00"} << qint64(-1) << ""
            << "--at 只能与 --record";
        QTest::newRow("--for with --split")
            << QStringList{"--split", "--for", "5"} << qint64(-1) << ""
            << "--for 只能与";
    }
    void timedOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(qint64, forSeconds);
        QFETCH(QString, at);
        QFETCH(QString, error);
        const ProgramArguments parsed = parseProgramArguments(args);
        // Error rows stop after the message check; the other rows check the parsed values and
        // their round trip.
        if (!error.isEmpty()) {
            QCOMPARE(parsed.mode, Mode::Error);
            QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
            return;
        }
        QCOMPARE(parsed.mode, Mode::Command);
        QCOMPARE(parsed.timed.forSeconds.value_or(-1), forSeconds);
        QCOMPARE(parsed.timed.at ? parsed.timed.at->toString(QStringLiteral("HH:mm:ss")) : "", at);
        // timedParameter turns the options into the bus parameter, and timedOptionsFrom reads them
        // back. The result must equal what was parsed.
        const std::optional<TimedOptions> sent = timedOptionsFrom(timedParameter(parsed.timed));
        QVERIFY(sent);
        QCOMPARE(sent->forSeconds, parsed.timed.forSeconds);
        QCOMPARE(sent->at, parsed.timed.at);
    }

    // Parameters as sent on the bus: an unknown key, a negative duration, hour 25 and a key given
    // twice each make timedOptionsFrom return nothing.
    void malformedParameterRunsNothing_data()
    {
        QTest::addColumn<QVariantList>("parameter");
        QTest::newRow("unknown key") << QVariantList{"every=5"};
        QTest::newRow("bad duration") << QVariantList{"for=-5"};
        QTest::newRow("bad time") << QVariantList{"at=25:00"};
        QTest::newRow("twice") << QVariantList{"for=5", "for=6"};
    }
    void malformedParameterRunsNothing()
    {
        QFETCH(QVariantList, parameter);
        QVERIFY(!timedOptionsFrom(parameter));
    }
};

// Uses a core application only, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestAppArguments)
#include "tst_app_arguments.moc"
