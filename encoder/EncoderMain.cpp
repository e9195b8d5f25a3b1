// sonvelle-encoder: converts sound files without a window when given files, and opens its
// window otherwise (or with --window, listing the files given).
#include "encoder/CommandLine.h"
#include "encoder/ConsoleRun.h"
#include "encoder/EncoderWindow.h"
#include "platform/language/TerminalLanguage.h"
#include "platform/language/Translations.h"
#include "settings/OPerateRegistry.h"
#include "ui/ProgramIcon.h"

#include <QApplication>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace
{

std::atomic<std::atomic<bool>*> cancelHook{nullptr};

// Ctrl+C or a kill cancels the conversions, which remove their unfinished files.
void cancelOnSignal(int)
{
    if (std::atomic<bool>* flag = cancelHook.load())
        flag->store(true);
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

int convertWithoutWindow(int argc, char** argv, const CommandLine& line)
{
    QCoreApplication app(argc, argv);
    (void)Translations::use(Translations::forTerminal()); // its messages go to the terminal
    struct sigaction action {
    };
    action.sa_handler = cancelOnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    return runConsole(line, stdout, stderr, &cancelHook);
}

int openWindow(int argc, char** argv, const CommandLine& line)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonvelle-encoder"));
    QApplication::setOrganizationName(QStringLiteral("Ardentix"));
    QApplication::setDesktopFileName(QStringLiteral("com.ardentix.Sonvelle"));
    QApplication::setWindowIcon(programIcon());
    // In the recorder's language, as chosen in its 选项 ▸ 语言.
    (void)Translations::use(GetLanguage());
    EncoderWindow window;
    window.setSettings(line.settings);
    window.setOutputFolder(line.outputFolder);
    window.addFiles(line.files);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // A file size limit (ulimit -f) fails the write with EFBIG, reported and cleaned up like a
    // full disk, instead of killing the program with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    CommandLine line;
    {
        const TerminalLanguage language(argc, argv);
        line = parseCommandLine(argumentsOf(argc, argv));
        switch (line.mode) {
        case CommandLine::Mode::Help:
            std::fputs(helpText().toLocal8Bit().constData(), stdout);
            return 0;
        case CommandLine::Mode::Version:
            std::fputs("sonvelle-encoder " SONVELLE_VERSION "\n", stdout);
            return 0;
        case CommandLine::Mode::Error:
            std::fputs(QCoreApplication::translate(
                           "main", "sonvelle-encoder: %1\n用法见 sonvelle-encoder --help\n")
                           .arg(line.error)
                           .toLocal8Bit()
                           .constData(),
                       stderr);
            return 2;
        default:
            break;
        }
    }
    switch (line.mode) {
    case CommandLine::Mode::Convert:
        return convertWithoutWindow(argc, argv, line);
    default:
        break;
    }
    return openWindow(argc, argv, line);
}
