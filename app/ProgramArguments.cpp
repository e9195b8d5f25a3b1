/*
 * Turns the program's command line, without its name, into a ProgramArguments value: a window
 * start, one remote command with optional timing, help, version or an error message.
 * parseProgramArguments walks the list once. It tries help and version first, then remote
 * commands, then --for and --at through timerOption, then Qt's own options, and it stops at the
 * first argument that fits none of these. Timer placement is checked only after the loop by
 * timerOptionsMisplaced, so options may come in any order. Every message goes through text().
 */
#include "app/ProgramArguments.h"

#include "recording/timer/TimerPlan.h"

#include <QCoreApplication>

namespace
{

// Translates in the "ProgramArguments" context, the same context that every QT_TRANSLATE_NOOP here
// names, so the marked sources are found at run time.
QString text(const char* source)
{
    return QCoreApplication::translate("ProgramArguments", source);
}

// Qt's own options, taken by the application object: with a value, and without.
const QStringList QtOptionsWithValue = {
    QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"),
    QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),       QStringLiteral("display"),
    QStringLiteral("geometry"),      QStringLiteral("title"),
    QStringLiteral("name"),          QStringLiteral("style"),
    QStringLiteral("stylesheet"),    QStringLiteral("dialogs"),
};
// Qt options that take no value. Given with "=value", they fall through to the unknown-option
// error.
const QStringList QtFlags = {
    QStringLiteral("reverse"), QStringLiteral("nograb"),      QStringLiteral("dograb"),
    QStringLiteral("sync"),    QStringLiteral("widgetcount"), QStringLiteral("visual"),
};

// "-name", "--name" or either with "=value": the bare name and whether a value was attached.
QString optionName(const QString& arg, bool* attached)
{
    // One or two leading dashes are dropped. For example, "--style=fusion" gives "style=fusion";
    // the "=" at index 5 sets attached and "style" is returned. "-platform" gives "platform" with
    // attached false.
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(u'=');
    *attached = equals >= 0;
    return *attached ? name.left(equals) : name;
}

// --for DURATION or --at HH:MM[:SS] (also with "="), read at args[i]; i moves past its value.
struct TimerOption {
    // Seconds as parseDuration gives them. They stay empty when the value does not parse, and then
    // error is set.
    std::optional<qint64> forSeconds;
    std::optional<QTime> at;
    QString error;
};

// Returns nullopt when args[i] is neither option, so the caller tries the next kind. Otherwise it
// returns an option whose error is empty on success. i is a reference: for "--for 45m" it moves to
// the value's index, so the caller's ++i steps past the value.
std::optional<TimerOption> timerOption(const QStringList& args, int& i)
{
    const QString& arg = args[i];
    // Only the exact name or the "=" form counts, so "--format" is not taken for "--for".
    const bool isFor = arg == QLatin1String("--for") || arg.startsWith(QLatin1String("--for="));
    const bool isAt = arg == QLatin1String("--at") || arg.startsWith(QLatin1String("--at="));
    if (!isFor && !isAt)
        return std::nullopt;
    const QString name = isFor ? QStringLiteral("--for") : QStringLiteral("--at");
    QString value;
    // The value is whatever follows the first "=". "--at=07:30" gives "07:30", and "--for=" gives
    // an empty value that still goes to parseDuration.
    if (arg.contains(u'='))
        value = arg.mid(arg.indexOf(u'=') + 1);
    else if (i + 1 < args.size())
        value = args[++i];
    else
        return TimerOption{
            {}, {}, text(QT_TRANSLATE_NOOP("ProgramArguments", "%1 后面缺少值")).arg(name)};
    TimerOption option;
    if (isFor) {
        option.forSeconds = parseDuration(value);
        if (!option.forSeconds)
            option.error = text(QT_TRANSLATE_NOOP("ProgramArguments",
                                                  "--for 的时长“%1”无效：应写成 90、90s、45m 或 "
                                                  "1h30m，大于零且不超过一周"))
                               .arg(value);
    } else {
        option.at = parseClockTime(value);
        if (!option.at)
            option.error = text(QT_TRANSLATE_NOOP(
                                    "ProgramArguments",
                                    "--at 的时刻“%1”无效：应写成 HH:MM 或 HH:MM:SS（24 小时制）"))
                               .arg(value);
    }
    return option;
}

// --for goes with --record or --toggle, --at with --record only.
QString timerOptionsMisplaced(const ProgramArguments& parsed)
{
    // --at needs the Record command, and --for needs Record or Toggle. For example, "--toggle --at
    // 08:00" fails on the first test, and "--for 5m" alone fails on the second.
    const bool command = parsed.mode == ProgramArguments::Mode::Command;
    if (parsed.timed.at && !(command && parsed.command == RemoteCommand::Record))
        return text(QT_TRANSLATE_NOOP("ProgramArguments", "--at 只能与 --record 一起使用"));
    if (parsed.timed.forSeconds && !(command && (parsed.command == RemoteCommand::Record ||
                                                 parsed.command == RemoteCommand::Toggle)))
        return text(
            QT_TRANSLATE_NOOP("ProgramArguments", "--for 只能与 --record 或 --toggle 一起使用"));
    return {};
}

} // namespace

ProgramArguments parseProgramArguments(const QStringList& args)
{
    ProgramArguments parsed;
    // Sets Error mode and the message, then returns a copy. Any command or help flag seen so far
    // is discarded, and parsing stops at this first error.
    auto fail = [&parsed](const QString& error) {
        parsed.mode = ProgramArguments::Mode::Error;
        parsed.error = error;
        return parsed;
    };
    // Help and version are only noted during the loop and applied after it. An error anywhere
    // still wins over --help, and --help wins over --version.
    bool help = false;
    bool version = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            version = true;
            continue;
        }
        if (arg.startsWith(QLatin1String("--"))) {
            if (const auto command = remoteCommandFromName(arg.mid(2))) {
                // The same command given twice is accepted, but "--record --stop" fails here, and
                // the message names both commands.
                if (parsed.mode == ProgramArguments::Mode::Command && parsed.command != *command)
                    return fail(text(QT_TRANSLATE_NOOP("ProgramArguments",
                                                       "一次只能给出一个命令：%1 和 --%2"))
                                    .arg(arg, remoteCommandName(parsed.command)));
                parsed.mode = ProgramArguments::Mode::Command;
                parsed.command = *command;
                continue;
            }
        }
        // Tried after commands, so an argument that names a remote command never reaches
        // timerOption. A repeated --for or --at overwrites the earlier value.
        if (const std::optional<TimerOption> timer = timerOption(args, i)) {
            if (!timer->error.isEmpty())
                return fail(timer->error);
            if (timer->forSeconds)
                parsed.timed.forSeconds = timer->forSeconds;
            if (timer->at)
                parsed.timed.at = timer->at;
            continue;
        }
        // A word without a dash, a lone "-" or a lone "--" counts as an extra argument.
        if (!arg.startsWith(u'-') || arg == u'-' || arg == QLatin1String("--"))
            return fail(text(QT_TRANSLATE_NOOP("ProgramArguments", "多余的参数“%1”")).arg(arg));
        bool attached = false;
        const QString name = optionName(arg, &attached);
        if (QtOptionsWithValue.contains(name)) {
            // Without "=", the next argument is the value and is skipped: "-platform xcb" moves i
            // onto "xcb". "-platform" as the last argument fails.
            if (!attached && ++i >= args.size())
                return fail(text(QT_TRANSLATE_NOOP("ProgramArguments", "%1 后面缺少值")).arg(arg));
            continue;
        }
        if (QtFlags.contains(name) && !attached)
            continue;
        return fail(text(QT_TRANSLATE_NOOP("ProgramArguments", "未知选项“%1”")).arg(arg));
    }
    // Checked here, after all arguments, so "--for 10m --record" is accepted just as "--record
    // --for 10m" is.
    if (const QString error = timerOptionsMisplaced(parsed); !error.isEmpty())
        return fail(error);
    // Help or Version replaces Command or Window only after every check has passed.
    if (help)
        parsed.mode = ProgramArguments::Mode::Help;
    else if (version)
        parsed.mode = ProgramArguments::Mode::Version;
    return parsed;
}

QString programHelpText()
{
    return text(QT_TRANSLATE_NOOP(
        "ProgramArguments",
        "用法：sonvelle [Qt 选项]\n"
        "      sonvelle --record | --pause | --stop | --toggle | --split\n"
        "      sonvelle --record [--for 时长] [--at HH:MM[:SS]]\n"
        "      sonvelle --toggle --for 时长\n"
        "      sonvelle --help | --version\n"
        "\n"
        "不带命令时打开录音机窗口（Vexa 录音机）。\n"
        "带一个命令时，把命令交给正在运行的录音机并立即返回；命令与全局热键的作用相同，\n"
        "录音机当前状态不允许的命令被忽略。可以在桌面的键盘设置中把这些命令绑定到快捷键。\n"
        "\n"
        "命令：\n"
        "  --record   录音（Ctrl+R）；没有录音机在运行时启动一个并开始录音\n"
        "  --pause    暂停，或继续已暂停的录音（Ctrl+P）\n"
        "  --stop     停止并保存（Ctrl+S）\n"
        "  --toggle   空闲时录音，否则停止并保存；没有录音机在运行时启动一个并开始录音\n"
        "  --split    立即把正在进行的录音分段：接着录入下一个编号文件，不丢失声音\n"
        "  --for 时长 录到这么长就停止并保存（90、90s、45m、1h30m），与 --record 或 --toggle 同用\n"
        "  --at 时刻  到下一个这样的时刻（HH:MM 或 HH:MM:SS）才开始录音，与 --record 同用\n"
        "  -h, --help 显示本说明\n"
        "  --version  显示程序的名称和版本\n"
        "\n"
        "Qt 程序通用的选项（例如 -platform NAME）照常有效。\n"
        "\n"
        "退出状态：0 成功；1 命令没有送达录音机（--pause、--stop 时没有录音机在运行）；\n"
        "2 命令行有误。\n"));
}

QString programVersionText()
{
    // SONVELLE_VERSION is joined to the literal at compile time, and this text is not translated.
    return QStringLiteral("sonvelle " SONVELLE_VERSION "\n");
}
