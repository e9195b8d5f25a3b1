/*
 * Turns the encoder's argument list into a CommandLine: one pass sorts file names from options,
 * stopping at the first error or at --help or --version, then the format key and quality become
 * EncodeSettings. The mode is decided last: Error when any message was set, otherwise Window or
 * Convert. helpText returns the translatable usage text.
 */
#include "encoder/CommandLine.h"
#include <QCoreApplication>

namespace
{

// "--name value" or "--name=value": the value, advancing i past it; nothing when absent.
std::optional<QString> optionValue(const QStringList& args, int& i, const QString& name,
                                   QString* error)
{
    // Returns nullopt only when arg is not this option, letting the caller try the next name; a
    // missing value returns an empty string with error set, so the caller still takes its branch
    // and the loop then stops.
    const QString& arg = args[i];
    if (arg.startsWith(name + u'='))
        return arg.mid(name.size() + 1);
    if (arg != name)
        return std::nullopt;
    // Example: "--format" as the last argument sets the error here.
    if (i + 1 >= args.size()) {
        *error = QCoreApplication::translate("CommandLine", "%1 后面缺少值").arg(name);
        return QString();
    }
    // Pre-increment moves i onto the value, and the caller's ++i then steps past it.
    return args[++i];
}

} // namespace

CommandLine parseCommandLine(const QStringList& args)
{
    CommandLine line;
    QString format = QStringLiteral("mp3");
    QString quality;
    bool window = false;
    bool optionsDone = false;
    QString error;
    // The loop ends at the first error, so later arguments are never examined: "--bogus --help" is
    // an error, while "--help --bogus" shows help.
    for (int i = 0; i < args.size() && error.isEmpty(); ++i) {
        const QString& arg = args[i];
        // After "--", and for any argument that does not start with "-" or is exactly "-", the
        // argument is a file name.
        if (optionsDone || !arg.startsWith(u'-') || arg == u'-') {
            line.files << arg;
        } else if (arg == QLatin1String("--")) {
            optionsDone = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            line.mode = CommandLine::Mode::Help;
            return line;
        } else if (arg == QLatin1String("--version")) {
            line.mode = CommandLine::Mode::Version;
            return line;
        } else if (arg == QLatin1String("--window")) {
            window = true;
        } else if (auto v = optionValue(args, i, QStringLiteral("--format"), &error)) {
            format = *v;
        } else if (auto v = optionValue(args, i, QStringLiteral("--quality"), &error)) {
            quality = *v;
        } else if (auto v = optionValue(args, i, QStringLiteral("--output-dir"), &error)) {
            line.outputFolder = *v;
            // "--output-dir=" yields an empty folder; checking error first keeps optionValue's
            // missing-value message instead of replacing it.
            if (v->isEmpty() && error.isEmpty())
                error = QCoreApplication::translate("CommandLine", "--output-dir 需要一个文件夹");
        } else {
            error = QCoreApplication::translate("CommandLine", "未知选项“%1”").arg(arg);
        }
    }
    const std::optional<TargetFormat> target = formatFromKey(format);
    // Only runs when the loop left no error, so target is known to hold a value in the block
    // below.
    if (error.isEmpty() && !target)
        error =
            QCoreApplication::translate("CommandLine", "未知格式“%1”：可用 mp3、flac、ogg、opus")
                .arg(format);
    if (error.isEmpty()) {
        const std::optional<EncodeSettings> settings =
            quality.isEmpty() ? defaultSettings(*target) : settingsFor(*target, quality, &error);
        if (settings)
            line.settings = *settings;
    }
    if (!error.isEmpty()) {
        line.mode = CommandLine::Mode::Error;
        line.error = error;
    } else {
        // With no files the window opens even without --window.
        line.mode =
            window || line.files.isEmpty() ? CommandLine::Mode::Window : CommandLine::Mode::Convert;
    }
    return line;
}

QString helpText()
{
    return QCoreApplication::translate(
        "CommandLine",
        "用法：sonvelle-encoder [--format mp3|flac|ogg|opus] [--quality Q] [--output-dir DIR] "
        "FILE...\n"
        "      sonvelle-encoder [--window] [FILE...]\n"
        "      sonvelle-encoder --help | --version\n"
        "\n"
        "把声音文件（WAV 及 libsndfile 能读的格式）转换为 MP3、FLAC、Ogg Vorbis 或 Opus。\n"
        "给出 FILE 时不开窗口：每个文件输出一行，成功的写到标准输出（“a.wav -> a.mp3”），\n"
        "失败的写到标准错误（“文件名: 原因”）；有任何文件失败时退出状态不为 0。\n"
        "不给 FILE 或给出 --window 时打开窗口，列出给出的文件。\n"
        "\n"
        "选项：\n"
        "  --format F       目标格式：mp3（默认）、flac、ogg（Ogg Vorbis）、opus\n"
        "  --quality Q      质量，含义随格式而定：\n"
        "                     mp3   固定码率 kbit/s，8 到 320，默认 192\n"
        "                           （采样率低于 32000 Hz 时最高 160，低于 16000 Hz 时最高 64）；\n"
        "                           或 V0 到 V9：可变码率，V0 最好\n"
        "                     flac  压缩级别 0 到 8，默认 5\n"
        "                     ogg   质量 0 到 10，默认 5\n"
        "                     opus  码率 kbit/s，6 到 510，默认 96\n"
        "  --output-dir DIR 写入文件夹 DIR（不存在时创建）；默认写在每个源文件旁边\n"
        "  --window         打开窗口，并列出给出的文件\n"
        "  -h, --help       显示本说明\n"
        "  --version        显示程序的名称和版本\n"
        "\n"
        "输出文件名为源文件名换上新扩展名；已有同名文件时不覆盖，改用下一个空闲的编号名称\n"
        "（a.mp3 -> a1.mp3 ...）。转换先写入目标文件夹中的临时文件，完成后才改名，失败或\n"
        "中断不会留下半个文件；源文件不会被改动。多个文件按处理器核心数并行转换。\n"
        "\n"
        "退出状态：0 全部成功；1 有文件失败或被中断；2 命令行有误。\n");
}
